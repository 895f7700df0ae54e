#include "screens/HistoryScene.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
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

constexpr const char* kVoiceButton = "history_voice";
constexpr const char* kReturnButton = "history_return";
constexpr const char* kMonologueButton = "history_monologue";
constexpr const char* kDefaultSpeaker = "その他";
constexpr const char* kIconQuery = "SELECT u, v FROM history WHERE name = ?";

const Setting::HistorySetting* HistorySettings()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    return settings != nullptr ? &settings->History : nullptr;
}

void SetTextOf(Objects::Text& target, const std::string& text, const Setting::SettingFont& font)
{
    target.SetText(text, Objects::Text::SettingFontSpec(font), 0xFFFFFFFFu, font.WithShadow, font.WithLine,
                   static_cast<uint32_t>(font.ForeColor), static_cast<uint32_t>(font.ShadowColor),
                   static_cast<uint32_t>(font.LineColor));
}

// The name a speaker shows: the given name for the heroine, otherwise the
// speaker cut before a "%" that follows its first character.
std::string ShownName(const std::string& speaker)
{
    if (speaker == Scenario::HistoryManager::kHeroineSpeaker) {
        const Variable::PlayData* play = Variable::PlayData::GetInstance();
        return play != nullptr ? play->givenName : std::string();
    }
    const size_t cut = speaker.find('%');
    return cut == std::string::npos || cut == 0 ? speaker : speaker.substr(0, cut);
}

} // namespace

// ---- One entry

void HistoryDataParts::Initialize()
{
    if (!m_layout.Load("History_Box"))
        Debug::DebugManager::Log("HistoryScene: layout History_Box not loaded\n");
    m_layout.visible = 1;
    m_layout.alpha = 255;
    if (const Objects::Object* place = m_layout.FindChild("textbox_name1")) {
        m_name.x = place->x;
        m_name.y = place->y;
    }
    if (const Objects::Object* place = m_layout.FindChild("textbox1")) {
        m_body.x = place->x;
        m_body.y = place->y;
    }
    // A page wraps in the entry's frame as it did in the message window.
    if (const Objects::Object* frame = m_layout.FindChild("history_text1"))
        m_body.wrapExtent = Objects::Text::ExtentInside(static_cast<int>(frame->x), frame->GetWidth(),
                                                        static_cast<int>(m_body.x));
    if (const Setting::HistorySetting* history = HistorySettings(); history != nullptr && history->WordLineHeight > 0)
        m_body.linePitch = history->WordLineHeight;
    m_name.alpha = 255;
    m_body.alpha = 255;
    ApplyKind();
}

void HistoryDataParts::Finalize()
{
    m_layout.Finalize();
    m_name.Clear();
    m_body.Clear();
}

void HistoryDataParts::Offset(float dx, float dy)
{
    // Children are hit-tested at their own places, so they move rather than
    // the layout.
    for (Objects::Object* child : m_layout.GetChildren()) {
        child->x += dx;
        child->y += dy;
    }
    m_name.x += dx;
    m_name.y += dy;
    m_body.x += dx;
    m_body.y += dy;
}

void HistoryDataParts::Update()
{
    if (visible != 1)
        return;
    m_layout.Update();
    m_name.Update();
    m_body.Update();
}

void HistoryDataParts::DrawWithTransform(const glm::mat4* parent)
{
    if (visible != 1)
        return;
    m_layout.DrawWithTransform(parent);
    if (m_name.visible == 1)
        m_name.DrawWithTransform(parent);
    if (m_body.visible == 1)
        m_body.DrawWithTransform(parent);
}

void HistoryDataParts::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (visible == 1)
        m_layout.OnLeftButtonDown(cursor);
}

void HistoryDataParts::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (visible == 1)
        m_layout.OnLeftButtonUp(cursor);
}

void HistoryDataParts::OnMouseMove(const Utility::Point* cursor)
{
    if (visible == 1)
        m_layout.OnMouseMove(cursor);
}

void HistoryDataParts::SetShown(const char* childPart, bool shown)
{
    Objects::Object* child = m_layout.FindChildContaining(childPart);
    if (child == nullptr)
        return;
    child->visible = shown ? 1 : 0;
    if (auto* button = dynamic_cast<Controls::Button*>(child))
        button->effect = Controls::Button::ZoomEffect;
}

void HistoryDataParts::ApplyKind()
{
    if (speaker == Scenario::HistoryManager::kMonologueSpeaker)
        ShowMonologue();
    else if (speaker == Scenario::HistoryManager::kSceneBackSpeaker)
        ShowSceneBack();
    else
        ShowEntry();
}

void HistoryDataParts::ShowMonologue()
{
    m_name.Clear();
    m_name.visible = 0;
    m_body.Clear();
    m_body.visible = 0;
    SetShown("name_box", false);
    SetShown(kMonologueButton, true);
    for (const char* part : {"history_rts1", kVoiceButton, kReturnButton, "history_chara", "history_text1"})
        SetShown(part, false);
}

void HistoryDataParts::ShowSceneBack()
{
    ShowMonologue();
    SetShown(kMonologueButton, false);
    SetShown("history_rts1", true);
}

void HistoryDataParts::ShowEntry()
{
    SetShown(kMonologueButton, false);
    SetShown("history_rts1", false);
    SetShown(kVoiceButton, !voice.empty());
    SetShown(kReturnButton, true);
    if (auto* chara = dynamic_cast<Objects::BoardObject*>(m_layout.FindChild("history_chara"))) {
        chara->visible = 1;
        const Position at = picture.u == -1 || picture.v == -1 ? defaultPicture : picture;
        if (chara->GetBoard() != nullptr)
            chara->GetBoard()->SetSourcePosition(at.u, at.v);
    }
    const Setting::HistorySetting* history = HistorySettings();
    m_name.Clear();
    SetShown("name_box", true);
    speaker = std::string(Utility::Trim(speaker));
    m_name.visible = 0;
    if (!speaker.empty() && history != nullptr) {
        SetTextOf(m_name, ShownName(speaker), history->NameFont);
        m_name.visible = 1;
    }
    m_body.Clear();
    m_body.visible = 0;
    if (!text.empty() && history != nullptr) {
        SetTextOf(m_body, std::string(Utility::Trim(text)), history->WordFont);
        m_body.visible = 1;
    }
    SetShown("history_text1", true);
}

// ---- The screen

HistoryScene::HistoryScene() = default;

HistoryScene::~HistoryScene() = default;

void HistoryScene::SetBackground(std::unique_ptr<Objects::BoardObject> background)
{
    m_background = std::move(background);
}

void HistoryScene::Initialize()
{
    ResetCamera();
    LoadScreenLayout(*this, "HistoryScene", "History");
    BindSystemButtons();
    const Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance();
    m_count = history != nullptr ? history->GetCount() : 0;
    BindScrollButtons();
    BindScrollbar();
    BindEntries();
    SetUpTextBox();
    LoadDefaultIcon();
    m_first = MaxFirst();
    UpdateScrollbar(m_first);
    Refresh();
}

void HistoryScene::BindScrollButtons()
{
    using Handler = void (HistoryScene::*)(Controls::Control*);
    const std::pair<const char*, Handler> buttons[] = {{"history_upup", &HistoryScene::OnPageUp},
                                                       {"history_up", &HistoryScene::OnLineUp},
                                                       {"history_down", &HistoryScene::OnLineDown},
                                                       {"history_downdown", &HistoryScene::OnPageDown}};
    for (const auto& [name, handler] : buttons) {
        if (auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(name))) {
            button->effect = Controls::Button::ZoomEffect;
            button->SetEventHandler(Controls::Click, Controls::Bind<HistoryScene>(this, handler));
        }
    }
}

void HistoryScene::BindScrollbar()
{
    m_scrollbar = dynamic_cast<Controls::Scrollbar*>(GetLayout().FindChild("history_scroll"));
    if (m_scrollbar != nullptr)
        m_scrollbar->SetEventHandler(Controls::ValueChanged, Controls::Bind<HistoryScene>(this, &HistoryScene::OnScroll));
}

void HistoryScene::BindEntries()
{
    using Handler = void (HistoryScene::*)(Controls::Control*);
    const std::pair<const char*, Handler> buttons[] = {{kVoiceButton, &HistoryScene::OnVoice},
                                                       {kReturnButton, &HistoryScene::OnReturn},
                                                       {kMonologueButton, &HistoryScene::OnMonologue}};
    for (int e = 0; e < EntryCount; ++e) {
        HistoryDataParts& entry = m_entries[static_cast<size_t>(e)];
        entry.Initialize();
        if (const Objects::Object* place = GetLayout().FindChild(NumberedName("history_box%d", e + 1)))
            entry.Offset(place->x, place->y);
        entry.visible = 0;
        for (const auto& [part, handler] : buttons) {
            auto* button = dynamic_cast<Controls::Button*>(entry.GetEntryLayout().FindChildContaining(part));
            if (button == nullptr)
                continue;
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
    if (statement->BindText(1, kDefaultSpeaker) && statement->Step())
        m_defaultPicture = {statement->GetColumnInt(0), statement->GetColumnInt(1)};
}

int HistoryScene::MaxFirst() const { return std::max(0, m_count - EntryCount); }

void HistoryScene::Refresh()
{
    std::vector<Scenario::HistoryEntry> list;
    if (const Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance())
        history->ReadPage(static_cast<unsigned int>(m_first), list);
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    auto statement = databases != nullptr ? databases->GetGameDataBase().Prepare(kIconQuery) : nullptr;
    for (HistoryDataParts& entry : m_entries)
        entry.visible = 0;
    for (size_t k = 0; k < list.size() && k < m_entries.size(); ++k) {
        HistoryDataParts& entry = m_entries[k];
        entry.recordNumber = m_first + static_cast<int>(k);
        FillEntry(statement.get(), entry, list[k].speaker, list[k].voice, list[k].text);
        entry.visible = 1;
    }
}

void HistoryScene::FillEntry(SQLite::PreparedStatement* statement, HistoryDataParts& entry,
                             const std::string& speaker, const std::string& voice, const std::string& text)
{
    entry.picture = {-1, -1};
    if (statement != nullptr && speaker != Scenario::HistoryManager::kMonologueSpeaker &&
        speaker != Scenario::HistoryManager::kSceneBackSpeaker) {
        statement->Reset();
        if (statement->BindText(1, speaker)) {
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

void HistoryScene::UpdateScrollbar(int first)
{
    if (m_scrollbar == nullptr)
        return;
    const int range = m_count - EntryCount;
    m_scrollbar->SetValue(range > 0 ? static_cast<double>(first) / range : 0.0);
}

void HistoryScene::ScrollTo(int first)
{
    m_first = std::clamp(first, 0, MaxFirst());
    UpdateScrollbar(m_first);
    Refresh();
}

void HistoryScene::OnPageUp(Controls::Control*) { ScrollTo(m_first - EntryCount); }

void HistoryScene::OnLineUp(Controls::Control*) { ScrollTo(m_first - 1); }

void HistoryScene::OnLineDown(Controls::Control*) { ScrollTo(m_first + 1); }

void HistoryScene::OnPageDown(Controls::Control*) { ScrollTo(m_first + EntryCount); }

void HistoryScene::OnScroll(Controls::Control*)
{
    if (m_scrollbar == nullptr || BoxState() != Objects::TextBoxHidden)
        return;
    m_first = std::clamp(static_cast<int>(m_scrollbar->GetValue() * (m_count - EntryCount)), 0, MaxFirst());
    Refresh();
}

void HistoryScene::OnWheel(int delta)
{
    if (BoxState() != Objects::TextBoxHidden)
        return;
    if (delta > 0)
        OnLineUp(nullptr);
    else if (delta < 0)
        OnLineDown(nullptr);
}

void HistoryScene::OnVoice(Controls::Control* sender)
{
    int index = 0;
    if (sender == nullptr || !ReadNumberedName(sender->name, kVoiceButton, 2, index) || index >= EntryCount)
        return;
    const std::string& voice = m_entries[static_cast<size_t>(index)].voice;
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (voice.empty() || sounds == nullptr)
        return;
    if (!m_voicePlayed.empty())
        sounds->Stop(m_voicePlayed);
    if (!sounds->Load(voice, Audio::Voice, false, true)) {
        Debug::DebugManager::Log("HistoryScene: voice not loaded: " + voice + "\n");
        return;
    }
    sounds->Play(voice, false);
    m_voicePlayed = voice;
}

void HistoryScene::OnMonologue(Controls::Control* sender)
{
    int index = 0;
    if (sender == nullptr || !ReadNumberedName(sender->name, kMonologueButton, 2, index) || index >= EntryCount)
        return;
    const std::string& text = m_entries[static_cast<size_t>(index)].text;
    if (text.empty())
        return;
    if (!m_hasTextBox) {
        if (!m_noBoxLogged)
            Debug::DebugManager::Log("HistoryScene: no \"history\" window; the monologue is not shown\n");
        m_noBoxLogged = true;
        return;
    }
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

int HistoryScene::BoxState() const { return m_hasTextBox ? m_textBox.state : Objects::TextBoxHidden; }

void HistoryScene::OnReturn(Controls::Control* sender)
{
    int index = 0;
    if (sender == nullptr || !ReadNumberedName(sender->name, kReturnButton, 2, index) || index >= EntryCount)
        return;
    ReturnToPoint(m_entries[static_cast<size_t>(index)].recordNumber + IO::SaveManager::kFirstHistoryId);
}

bool HistoryScene::ReturnToPoint(int checkpointId)
{
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    auto* scenario = dynamic_cast<ScenarioScene*>(GetParent());
    if (saves == nullptr || databases == nullptr || scenario == nullptr ||
        !saves->Exists(checkpointId, databases->GetHistoryDataBase()))
        return false;
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseAll();
    m_voicePlayed.clear();
    saves->SetParticipant(scenario);
    if (!saves->Load(checkpointId, databases->GetHistoryDataBase())) {
        Debug::DebugManager::LogF("HistoryScene: return point %d not loaded\n", checkpointId);
        return false;
    }
    AddSceneBack();
    // Back into the scenario, which keeps its own parent (a replay its gallery).
    if (SceneManager* scenes = SceneManager::GetInstance())
        scenes->ReturnScene(this);
    return true;
}

void HistoryScene::AddSceneBack()
{
    if (Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance())
        history->Add("", "", Scenario::HistoryManager::kSceneBackSpeaker, "", 0);
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance())
        saves->SaveHistory();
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
    if (state != Objects::TextBoxHidden)
        return;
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
    if (m_background != nullptr)
        m_background->Update();
}

void HistoryScene::DrawScene()
{
    if (m_background != nullptr)
        m_background->Draw();
    Scene::DrawScene();
    for (HistoryDataParts& entry : m_entries)
        entry.Draw();
    if (m_hasTextBox && m_textBox.visible == 1)
        m_textBox.Draw();
}

void HistoryScene::Finalize()
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance(); sounds != nullptr && !m_voicePlayed.empty())
        sounds->Stop(m_voicePlayed);
    Scene::Finalize();
    for (HistoryDataParts& entry : m_entries)
        entry.Finalize();
    if (m_hasTextBox)
        m_textBox.Finalize();
    m_scrollbar = nullptr;
    if (m_background != nullptr)
        m_background->Finalize();
    m_background.reset();
}

} // namespace Scenes
