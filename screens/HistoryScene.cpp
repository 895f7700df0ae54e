/*
 * Runs the backlog screen: a scrolling list of EntryCount HistoryDataParts filled from
 * HistoryManager pages, with voice, monologue and return buttons on each entry and an optional
 * "history" text window. Initialize builds the layout, entries and window, scrolls to the largest
 * offset and fills the entries. Refresh refills them from the page at the current offset and looks
 * up each speaker's picture in the game database's history table. Button handlers find their entry
 * by the two-digit number added to each button's name. While the window is open, mouse input only
 * closes it and scrolling is refused.
 */
#include "screens/HistoryScene.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "objects/BoardObject.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioScene.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerHistoryScene("HistoryScene",
                                                              &Utility::CreateInstance<Scene, HistoryScene>);

constexpr const char* kDefaultSpeaker = "その他";
constexpr const char* kIconQuery = "SELECT u, v FROM history WHERE name = ?";

} // namespace

HistoryScene::HistoryScene() : ScrollListScene("history") {}

HistoryScene::~HistoryScene() = default;

void HistoryScene::Initialize()
{
    ResetCamera();
    LoadScreenLayout(*this, "HistoryScene", "History");
    BindSystemButtons();
    const Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance();
    // Without a history manager the list has 0 records.
    m_count = history != nullptr ? history->GetCount() : 0;
    SetListSize(m_count, EntryCount);
    BindScrollButtons();
    BindScrollbar();
    BindEntries();
    SetUpTextBox();
    LoadDefaultIcon();
    // Opens at the largest offset, the list's end, and sets the scrollbar to match before the
    // entries are filled.
    SetOffset(MaxOffset());
    UpdateScrollbar(GetOffset());
    Refresh();
}

void HistoryScene::BindEntries()
{
    using Handler = void (HistoryScene::*)(Controls::Control*);
    const std::pair<const char*, Handler> buttons[] = {{HistoryDataParts::VoiceButton, &HistoryScene::OnVoice},
                                                       {HistoryDataParts::ReturnButton, &HistoryScene::OnReturn},
                                                       {HistoryDataParts::MonologueButton, &HistoryScene::OnMonologue}};
    for (int e = 0; e < EntryCount; ++e) {
        HistoryDataParts& entry = m_entries[static_cast<size_t>(e)];
        entry.Initialize();
        // Layout boxes are numbered from 1, so entry 0 goes to history_box1. An entry without a
        // box stays at the layout's own place.
        if (const Objects::Object* place = GetLayout().FindChild(NumberedName("history_box%d", e + 1)))
            entry.Offset(place->x, place->y);
        // Hidden until Refresh gives it a record.
        entry.visible = 0;
        for (const auto& [part, handler] : buttons) {
            auto* button = dynamic_cast<Controls::Button*>(entry.GetEntryLayout().FindChildContaining(part));
            // An entry layout without one of the buttons simply has no handler for it.
            if (button == nullptr)
                continue;
            // The 0-based entry number is appended in two digits, so entry 3's buttons get "03".
            // OnVoice, OnReturn and OnMonologue read this back to find the entry.
            button->name += NumberedName("%02d", e);
            button->effect = Controls::Button::ZoomEffect;
            button->SetEventHandler(Controls::Click, Controls::Bind<HistoryScene>(this, handler));
        }
    }
}

void HistoryScene::SetUpTextBox()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr)
        return;
    // Only the first item of type "history" is used. Without one, m_hasTextBox stays false and
    // monologues are not shown.
    for (const Setting::TextBoxItem& item : settings->TextBox.TextBox) {
        if (item.Type != "history")
            continue;
        m_textBox.name = item.Type;
        m_textBox.slideMode = item.IsSlide;
        m_textBox.Create(item.Object, item.IconFile);
        m_textBox.fontSpec = Objects::Text::SettingFontSpec(item.Font);
        m_textBox.foreColor = static_cast<uint32_t>(item.Font.ForeColor);
        m_textBox.shadowColor = static_cast<uint32_t>(item.Font.ShadowColor);
        m_textBox.lineColor = static_cast<uint32_t>(item.Font.LineColor);
        // Starts hidden, set through HideImmediately and also through the state field that
        // BoxState reads.
        m_textBox.HideImmediately();
        m_textBox.state = Objects::TextBoxHidden;
        m_hasTextBox = true;
        return;
    }
}

void HistoryScene::LoadDefaultIcon()
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    auto statement = databases != nullptr ? databases->GetGameDataBase().Prepare(kIconQuery) : nullptr;
    if (statement == nullptr) {
        Debug::DebugManager::Log("HistoryScene: history table not read; every speaker shows the default picture\n");
        return;
    }
    // Without a row for kDefaultSpeaker, m_defaultPicture keeps its value.
    if (statement->BindText(1, kDefaultSpeaker) && statement->Step())
        m_defaultPicture = {statement->GetColumnInt(0), statement->GetColumnInt(1)};
}

void HistoryScene::Refresh()
{
    std::vector<Scenario::HistoryEntry> list;
    if (const Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance())
        history->ReadPage(static_cast<unsigned int>(GetOffset()), list);
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    // One statement is prepared for each refresh and reused for every entry. It is null when the
    // table cannot be read, and then every entry falls back to the default picture.
    auto statement = databases != nullptr ? databases->GetGameDataBase().Prepare(kIconQuery) : nullptr;
    // All entries are hidden first, so a page shorter than EntryCount leaves the extra entries
    // hidden.
    for (HistoryDataParts& entry : m_entries)
        entry.visible = 0;
    for (size_t k = 0; k < list.size() && k < m_entries.size(); ++k) {
        HistoryDataParts& entry = m_entries[k];
        // The absolute record index: offset 40 and k 2 give 42, which OnReturn turns into a
        // checkpoint.
        entry.recordNumber = GetOffset() + static_cast<int>(k);
        FillEntry(statement.get(), entry, list[k].speaker, list[k].voice, list[k].text);
        entry.visible = 1;
    }
}

void HistoryScene::FillEntry(SQLite::PreparedStatement* statement, HistoryDataParts& entry,
                             const std::string& speaker, const std::string& voice, const std::string& text)
{
    // -1 marks that no picture was found, and ShowEntry turns it into the default.
    entry.picture = {-1, -1};
    if (statement != nullptr && speaker != Scenario::HistoryManager::kMonologueSpeaker &&
        speaker != Scenario::HistoryManager::kSceneBackSpeaker) {
        // The shared statement is reset before each new bind, because the previous entry left it
        // stepped.
        statement->Reset();
        if (statement->BindText(1, speaker)) {
            // When a speaker has several rows, the last row stepped wins.
            while (statement->Step())
                entry.picture = {statement->GetColumnInt(0), statement->GetColumnInt(1)};
        }
    }
    entry.defaultPicture = m_defaultPicture;
    entry.voice = voice;
    entry.speaker = speaker;
    entry.text = text;
    entry.ApplyKind();
}

void HistoryScene::OnVoice(Controls::Control* sender)
{
    int index = 0;
    // The index comes from the button name's two digits. A name that does not read back, or a
    // number past the entries, is ignored.
    if (sender == nullptr || !ReadNumberedName(sender->name, HistoryDataParts::VoiceButton, 2, index) || index >= EntryCount)
        return;
    const std::string& voice = m_entries[static_cast<size_t>(index)].voice;
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (voice.empty() || sounds == nullptr)
        return;
    // Only one backlog voice plays at a time: the previous one is stopped first.
    if (!m_voicePlayed.empty())
        sounds->Stop(m_voicePlayed);
    if (!sounds->Load(voice, Audio::Voice, false, true)) {
        Debug::DebugManager::Log("HistoryScene: voice not loaded: " + voice + "\n");
        return;
    }
    sounds->Play(voice, false);
    // Remembered only once it plays, so that a later click or Finalize can stop it.
    m_voicePlayed = voice;
}

void HistoryScene::OnMonologue(Controls::Control* sender)
{
    int index = 0;
    if (sender == nullptr || !ReadNumberedName(sender->name, HistoryDataParts::MonologueButton, 2, index) || index >= EntryCount)
        return;
    const std::string& text = m_entries[static_cast<size_t>(index)].text;
    if (text.empty())
        return;
    if (!m_hasTextBox) {
        // The missing window is logged once per scene.
        if (!m_noBoxLogged)
            Debug::DebugManager::Log("HistoryScene: no \"history\" window; the monologue is not shown\n");
        m_noBoxLogged = true;
        return;
    }
    // Taken straight to the shown state, which blocks scrolling and makes the next click close the
    // window.
    m_textBox.SetText(text);
    // This window does not animate: it opens and closes at once.
    m_textBox.SetState(Objects::TextBoxOpening);
    m_textBox.ShowImmediately();
    m_textBox.state = Objects::TextBoxShown;
}

void HistoryScene::CloseBox()
{
    m_textBox.SetState(Objects::TextBoxClosing);
    m_textBox.HideImmediately();
    m_textBox.state = Objects::TextBoxHidden;
}

// Scrolling waits while the window is in any state but hidden.
bool HistoryScene::CanScroll() const { return BoxState() == Objects::TextBoxHidden; }

// A scene without the window always counts as hidden.
int HistoryScene::BoxState() const { return m_hasTextBox ? m_textBox.state : Objects::TextBoxHidden; }

void HistoryScene::OnReturn(Controls::Control* sender)
{
    int index = 0;
    if (sender == nullptr || !ReadNumberedName(sender->name, HistoryDataParts::ReturnButton, 2, index) || index >= EntryCount)
        return;
    // Example: record 42 returns to checkpoint kFirstHistoryId + 42.
    ReturnToPoint(m_entries[static_cast<size_t>(index)].recordNumber + IO::SaveManager::kFirstHistoryId);
}

bool HistoryScene::ReturnToPoint(int checkpointId)
{
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    auto* scenario = dynamic_cast<ScenarioScene*>(GetParent());
    // Nothing is stopped or changed when the checkpoint does not exist or the parent is not a
    // scenario scene.
    if (saves == nullptr || databases == nullptr || scenario == nullptr ||
        !saves->Exists(checkpointId, databases->GetHistoryDataBase()))
        return false;
    // All sounds are released before the load, so even a failed load leaves the scene silent.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseAll();
    m_voicePlayed.clear();
    // The scenario scene is set as the participant before the checkpoint is loaded into it.
    saves->SetParticipant(scenario);
    if (!saves->Load(checkpointId, databases->GetHistoryDataBase())) {
        Debug::DebugManager::LogF("HistoryScene: return point %d not loaded\n", checkpointId);
        return false;
    }
    // Only after a successful load is a scene-back record appended, which the backlog then shows
    // as the history_rts1 mark.
    AddSceneBack();
    // Back into the scenario, which keeps its own parent (a replay its gallery).
    if (SceneManager* scenes = SceneManager::GetInstance())
        scenes->ReturnScene(this);
    return true;
}

void HistoryScene::AddSceneBack()
{
    if (Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance())
        history->AddPage("", "", Scenario::HistoryManager::kSceneBackSpeaker, "", 0);
}

void HistoryScene::OnLeftButtonDown(const Utility::Point* cursor)
{
    const int state = BoxState();
    if (state == Objects::TextBoxShown) {
        CloseBox();
        // Buttons click on the release: the release of this press must not
        // reach what lay under the window.
        m_swallowRelease = true;
        return;
    }
    // A press while the window is opening or closing is ignored.
    if (state != Objects::TextBoxHidden)
        return;
    // A normal press clears any leftover swallow, so its own release is handled.
    m_swallowRelease = false;
    Scene::OnLeftButtonDown(cursor);
    for (HistoryDataParts& entry : m_entries)
        entry.OnLeftButtonDown(cursor);
}

void HistoryScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    if (BoxState() != Objects::TextBoxHidden)
        return;
    Scene::OnLeftButtonUp(cursor);
    for (HistoryDataParts& entry : m_entries)
        entry.OnLeftButtonUp(cursor);
}

void HistoryScene::OnMouseMove(const Utility::Point* cursor)
{
    if (BoxState() != Objects::TextBoxHidden)
        return;
    Scene::OnMouseMove(cursor);
    for (HistoryDataParts& entry : m_entries)
        entry.OnMouseMove(cursor);
}

void HistoryScene::OnRightButtonUp(const Utility::Point* cursor)
{
    const int state = BoxState();
    // A right release first closes an open window. Only when the window is hidden does it reach
    // the scene's own handling.
    if (state == Objects::TextBoxShown)
        CloseBox();
    else if (state == Objects::TextBoxHidden)
        Scene::OnRightButtonUp(cursor);
}

void HistoryScene::Update()
{
    Scene::Update();
    for (HistoryDataParts& entry : m_entries)
        entry.Update();
    if (m_hasTextBox)
        m_textBox.Update();
    UpdateBackground();
}

void HistoryScene::DrawScene()
{
    // The background is drawn first, then the scene's layout, the entries, and the window last so
    // that it lies on top.
    DrawBackground();
    Scene::DrawScene();
    for (HistoryDataParts& entry : m_entries)
        entry.Draw();
    if (m_hasTextBox && m_textBox.visible == 1)
        m_textBox.Draw();
}

void HistoryScene::Finalize()
{
    // The played voice is stopped before the base scene finalises.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance(); sounds != nullptr && !m_voicePlayed.empty())
        sounds->Stop(m_voicePlayed);
    Scene::Finalize();
    for (HistoryDataParts& entry : m_entries)
        entry.Finalize();
    if (m_hasTextBox)
        m_textBox.Finalize();
    FinalizeScrollList();
}

} // namespace Scenes
