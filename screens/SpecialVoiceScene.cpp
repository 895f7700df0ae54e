/*
 * Runs a voice gallery with character tabs, volume buttons and up to StripCount voice title
 * strips, all counted from and filled by the special_voice_menu, special_voice_vol and
 * special_voice_character tables. Initialize counts and binds the buttons and then picks the first
 * unlocked character. OnCharacterClicked calls OnVolumeClicked with no sender, which sets the
 * background and standing character and rebuilds the menu and strips. OnVoiceClicked loads the
 * voice's timeline and plays it, and the sound manager then calls OnGain with playback positions
 * that fire the timeline's character and face changes. Update shows the hovered volume's
 * information and picks each strip's cell.
 */
#include "screens/SpecialVoiceScene.h"

#include <algorithm>
#include <cstdio>

#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/FileManager.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "objects/BoardObject.h"
#include "objects/Character.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "screens/ExtrasSupport.h"
#include "screens/ScreenSupport.h"
#include "screens/SpecialMenuScene.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

// Registers the scene under SceneName at static initialisation, so it can be created by name.
const Utility::FactoryRegistrar<Scene> s_registerSpecialVoiceScene(
    SpecialVoiceScene::SceneName, &Utility::CreateInstance<Scene, SpecialVoiceScene>);

// These prefixes build the button names FindButton looks up, and ReadControlNumber reads the
// number back out of a sender's name with them, so each must match the layout's names.
constexpr const char* VoiceCharacterFormat = "sp_voice_chara";
constexpr const char* VoiceVolumeFormat = "sp_voice_VOL";
constexpr const char* VoiceTitleFormat = "sp_voice_titlebase";

std::string CharacterTab(int number) { return Utility::AppendTwoDigits(VoiceCharacterFormat, number); }
std::string VolumeButton(int number) { return Utility::FormatNameNumber(VoiceVolumeFormat, number); }
std::string TitleButton(int number) { return Utility::FormatNameNumber(VoiceTitleFormat, number); }

// Where each strip stands and its normal cell's x; the cell under the
// pointer lies 60 to the right, the checked one 120.
constexpr int kStripX[] = {894, 834, 774, 714, 654};
// kStripCellX holds the normal cell of each strip; Update adds cell * StripWidth to it for hover
// and checked.
constexpr int kStripY = 176;
constexpr int kStripCellX[] = {0, 180, 360, 540, 720};

Audio::SoundManager* VoiceSounds() { return Audio::SoundManager::GetInstance(); }

// Called at the start of every click handler and on leaving, so a voice still playing stops before
// anything else changes.
void ReleaseGalleryVoices()
{
    if (Audio::SoundManager* sounds = VoiceSounds())
        sounds->ReleaseType(Audio::Voice);
}

// A name from the tables as a resource name below its folder; empty
// (logged) when it reaches outside.
bool VoiceResourceName(const std::string& name, std::string& relative)
{
    // relative is only used when this returns true.
    if (IO::FileManager::NormalizeResourceName(name, relative))
        return true;
    Debug::DebugManager::Log("SpecialVoiceScene: resource name refused: " + name + "\n");
    return false;
}

} // namespace

SpecialVoiceScene::SpecialVoiceScene() = default;

// ReleaseCharacter returns early when nothing stands, so running it after Finalize has already
// released the character does nothing.
SpecialVoiceScene::~SpecialVoiceScene() { ReleaseCharacter(); }

Controls::Button* SpecialVoiceScene::FindButton(const std::string& buttonName) const
{
    // Null when the child is missing or is not a Button; every caller checks.
    return dynamic_cast<Controls::Button*>(const_cast<SpecialVoiceScene*>(this)->GetLayout().FindChild(buttonName));
}

void SpecialVoiceScene::Initialize()
{
    ResetCamera();
    // A layout that fails to load does not stop setup here; the flag makes the first Update leave
    // the screen.
    m_leaveAtFirstUpdate = !LoadScreenLayout(*this, SpecialVoiceScene::SceneName, "SP_Voice");
    BindSystemButtons();
    m_information.Initialize();
    // The counts must come before BindButtons and the unlock refresh, which loop up to them.
    CountMenu();
    BindButtons();
    RefreshCharacterUnlock();
    for (int c = 1; c <= m_characterCount; ++c) {
        Controls::Button* tab = FindButton(CharacterTab(c));
        if (tab != nullptr && tab->enabled != 0) {
            // Selecting the first enabled tab sets up its volumes, menu and strips, so the
            // fallback below is skipped.
            OnCharacterClicked(tab);
            return;
        }
    }
    // Reached only when no character tab is unlocked: everything stays disabled and character 0's
    // volumes are still loaded.
    DisableAllButtons();
    m_currentCharacter = 0;
    LoadVolumes();
}

int SpecialVoiceScene::CountDistinct(const char* column)
{
    auto statement = PrepareGameStatement(SpecialVoiceScene::SceneName, "special_voice_menu", std::string("select count(distinct(") + column + ")) from special_voice_menu", m_queryLogged);
    // A failed prepare or a query with no row counts as 0, which leaves that kind of button
    // unbound.
    const int64_t count = statement != nullptr && statement->Step() ? statement->GetColumnInt64(0) : 0;
    return ClampControlCount(count, SpecialVoiceScene::SceneName, (std::string("number of ") + column).c_str());
}

void SpecialVoiceScene::CountMenu()
{
    // These are counts of distinct ids, yet the loops below take ids to run from 0 to count-1 and
    // button numbers from 1 to count; a gap in the ids leaves the highest id with no button.
    m_characterCount = CountDistinct("character_id");
    m_volumeCount = CountDistinct("vol_id");
    m_voiceCount = CountDistinct("voice_id");
}

void SpecialVoiceScene::BindButtons()
{
    // bind turns a handler into the per-button setup that ForEachNumberedButton runs; the int it
    // passes is ignored.
    const auto bind = [this](void (SpecialVoiceScene::*handler)(Controls::Control*)) {
        return [this, handler](Controls::Button& button, int) {
            button.effect = Controls::Button::ZoomEffect;
            button.SetEventHandler(Controls::Click, Controls::Bind<SpecialVoiceScene>(this, handler));
        };
    };
    ForEachNumberedButton(*this, m_characterCount, CharacterTab, bind(&SpecialVoiceScene::OnCharacterClicked));
    ForEachNumberedButton(*this, m_volumeCount, VolumeButton, bind(&SpecialVoiceScene::OnVolumeClicked));
    ForEachNumberedButton(*this, m_voiceCount, TitleButton, bind(&SpecialVoiceScene::OnVoiceClicked));
}

void SpecialVoiceScene::RefreshCharacterUnlock()
{
    for (int c = 0; c < m_characterCount; ++c) {
        bool unlocked = false;
        // The statement is prepared again for each character; the character's tab is enabled as
        // soon as any one of its volume rows meets its open_flags condition.
        auto statement = PrepareGameStatement(SpecialVoiceScene::SceneName, "special_voice_vol", "SELECT open_flags from special_voice_vol where character_id = ?", m_queryLogged);
        if (statement != nullptr) {
            statement->BindInt(1, c);
            while (!unlocked && statement->Step())
                unlocked = SpecialMenuScene::IsConditionMet(statement->GetColumnText(0));
        }
        if (Controls::Button* tab = FindButton(CharacterTab(c + 1)))
            tab->enabled = unlocked ? 1 : 0;
    }
}

void SpecialVoiceScene::RefreshVolumeUnlock()
{
    for (int v = 0; v < m_volumeCount; ++v) {
        bool unlocked = false;
        auto statement =
            PrepareGameStatement(SpecialVoiceScene::SceneName, "special_voice_vol", "SELECT open_flags from special_voice_vol where character_id = ? and vol_id = ?", m_queryLogged);
        if (statement != nullptr) {
            statement->BindInt(1, m_currentCharacter);
            statement->BindInt(2, v);
            // Only the first row for a character and volume is tested, unlike the character check
            // above.
            unlocked = statement->Step() && SpecialMenuScene::IsConditionMet(statement->GetColumnText(0));
        }
        if (Controls::Button* button = FindButton(VolumeButton(v + 1)))
            button->enabled = unlocked ? 1 : 0;
    }
}

void SpecialVoiceScene::DisableAllButtons()
{
    EnableNumberedButtons(*this, m_characterCount, CharacterTab, false);
    EnableNumberedButtons(*this, m_volumeCount, VolumeButton, false);
    EnableNumberedButtons(*this, m_voiceCount, TitleButton, false);
}

void SpecialVoiceScene::LoadVolumes()
{
    m_volumes.clear();
    // select * ties each field to a column position (id from 1, texts from 2 to 4, face from 6,
    // column 5 unused), so reordering the table's columns changes what each field holds.
    auto statement = PrepareGameStatement(SpecialVoiceScene::SceneName, "special_voice_vol", "select * from special_voice_vol where character_id = ? order by vol_id", m_queryLogged);
    if (statement == nullptr)
        return;
    statement->BindInt(1, m_currentCharacter);
    while (statement->Step())
        m_volumes.push_back({statement->GetColumnInt(1), statement->GetColumnText(2), statement->GetColumnText(3),
                             statement->GetColumnText(4), statement->GetColumnInt(6)});
}

const VoiceVolume* SpecialVoiceScene::FindVolume(int id) const
{
    // Null when the current character has no row with this vol_id; pointers into m_volumes go
    // stale on the next LoadVolumes.
    const auto found = std::find_if(m_volumes.begin(), m_volumes.end(), [id](const VoiceVolume& v) { return v.id == id; });
    return found != m_volumes.end() ? &*found : nullptr;
}

void SpecialVoiceScene::LoadMenu()
{
    m_items.clear();
    auto statement = PrepareGameStatement(SpecialVoiceScene::SceneName, "special_voice_menu", "select * from special_voice_menu where character_id = ? and vol_id = ?", m_queryLogged);
    if (statement == nullptr)
        return;
    statement->BindInt(1, m_currentCharacter);
    statement->BindInt(2, m_currentVolume);
    while (statement->Step())
        m_items.push_back({statement->GetColumnText(3), statement->GetColumnText(4)});
    const std::pair<int, int> volume{m_currentCharacter, m_currentVolume};
    // Logged once per character and volume pair; the extra items stay in m_items and can still be
    // chosen through their title buttons.
    if (m_items.size() > StripCount &&
        std::find(m_longVolumesLogged.begin(), m_longVolumesLogged.end(), volume) == m_longVolumesLogged.end()) {
        m_longVolumesLogged.push_back(volume);
        Debug::DebugManager::Log("SpecialVoiceScene: volume " + std::to_string(m_currentVolume + 1) + " of character " +
                                 std::to_string(m_currentCharacter + 1) + " has " + std::to_string(m_items.size()) +
                                 " voices; those past the fifth have no title strip\n");
    }
}

void SpecialVoiceScene::LoadTimeline(const std::string& voiceName)
{
    m_timeline.clear();
    auto statement = PrepareGameStatement(SpecialVoiceScene::SceneName, "special_voice_character", "select * from special_voice_character where voice_name = ?", m_queryLogged);
    if (statement == nullptr)
        return;
    statement->BindText(1, voiceName);
    // Events keep table order, not time order; ApplyTimeline tests every event against the
    // position on each call.
    while (statement->Step())
        m_timeline.push_back({statement->GetColumnInt(1), static_cast<uint32_t>(statement->GetColumnInt(2)),
                              statement->GetColumnText(3), statement->GetColumnText(4), statement->GetColumnInt(5)});
}

void SpecialVoiceScene::ApplyTimeline(int32_t position)
{
    // With no standing character nothing fires and all events stay queued, including kind 0 events
    // that would load one.
    if (m_standing == nullptr)
        return;
    // Taken out of the list first: loading a picture may report to this
    // gallery again.
    std::vector<VoiceTimelineEvent> due;
    const uint32_t now = static_cast<uint32_t>(position);
    // Due events are removed, so each fires at most once per LoadTimeline. With position 1500 and
    // events at 0, 1200 and 3000, the first two fire in table order and the third waits.
    for (auto it = m_timeline.begin(); it != m_timeline.end();) {
        if (it->time <= now) {
            due.push_back(std::move(*it));
            it = m_timeline.erase(it);
        } else {
            ++it;
        }
    }
    for (const VoiceTimelineEvent& event : due) {
        // Faces are stored from 1, so face 3 becomes SetFace(2); kinds other than 0 and 1 are
        // dropped unused.
        if (event.kind == 0) {
            LoadCharacter(event.layer, event.objectName);
            if (m_standing != nullptr)
                m_standing->SetFace(event.face - 1);
        } else if (event.kind == 1 && m_standing != nullptr) {
            m_standing->SetFace(event.face - 1);
        }
    }
}

void SpecialVoiceScene::LoadBackground(const VoiceVolume& volume)
{
    std::string relative;
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr || !VoiceResourceName(volume.background, relative))
        return;
    // A picture that cannot be made keeps the previous background.
    if (Drawing::TextureBoard* board = boards->CreateBoardFromImage(Objects::TextureFolder() + "Background/" + relative + ".png"))
        m_background.Reset(board);
}

void SpecialVoiceScene::ReleaseCharacter()
{
    if (m_standing == nullptr)
        return;
    // The listener is removed before the delete so the sound manager is not left holding the freed
    // character.
    if (Audio::SoundManager* sounds = VoiceSounds())
        sounds->RemoveGainListener(m_standing);
    m_standing->Finalize();
    delete m_standing;
    m_standing = nullptr;
}

void SpecialVoiceScene::LoadCharacter(const std::string& layer, const std::string& objectName)
{
    // The new picture is read while the old one still holds its textures,
    // so a picture of the same sheet shares them instead of decoding again;
    // the old one goes whether or not the new one could be read.
    Objects::Character* character = nullptr;
    std::string relative;
    if (VoiceResourceName(objectName, relative)) {
        Objects::Object* loaded = m_loader.Load(Objects::ObjectFolder() + "Character/" + relative + ".qvobj");
        character = dynamic_cast<Objects::Character*>(loaded);
        if (character == nullptr) {
            // The loader hands ownership to the caller, so an object that is not a Character is
            // finalized and deleted here.
            if (loaded != nullptr) {
                loaded->Finalize();
                delete loaded;
            }
            Debug::DebugManager::LogF("キャラクターファイルが見つかりません:%s\n", objectName.c_str());
        }
    }
    ReleaseCharacter();
    if (character == nullptr)
        return;
    m_standing = character;
    const int index = Objects::ObjectManager::LayerIndex(layer);
    const Objects::LayerPosition place =
        index < 25 ? Objects::ObjectManager::GetLayerPosition(index) : Objects::LayerPosition{};
    character->x = static_cast<float>(place.x);
    character->y = static_cast<float>(place.y);
    character->alpha = 255;
    character->visible = 1;
    character->state = Objects::Character::Shown;
    if (Audio::SoundManager* sounds = VoiceSounds()) {
        // Registered for m_voiceName, the voice last played, so a character swapped in by the
        // timeline still receives the playing voice's gain calls; the scene registers itself again
        // alongside.
        sounds->AddGainListener(m_voiceName, character);
        sounds->AddGainListener(m_voiceName, this);
    }
}

void SpecialVoiceScene::ReleaseTitleBoards()
{
    for (Drawing::OwnedBoard& strip : m_strips)
        strip.Reset();
}

void SpecialVoiceScene::BuildTitleBoards()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr) {
        ReleaseTitleBoards();
        return;
    }
    char picture[64];
    // Numbers are 1-based in the name: character 0 and volume 2 give "UI/sp_exvoice_02_ch1_3.png".
    // All strips are windows onto this one picture.
    std::snprintf(picture, sizeof picture, "UI/sp_exvoice_02_ch%d_%d.png", m_currentCharacter + 1, m_currentVolume + 1);
    const std::string path = Objects::TextureFolder() + picture;
    // Made before the old strips go, so that the same picture is shared.
    std::array<Drawing::OwnedBoard, StripCount> strips;
    for (int b = 0; b < StripCount; ++b) {
        Drawing::OwnedBoard& strip = strips[static_cast<size_t>(b)];
        strip.Reset(boards->CreateBoardFromFile(StripWidth, StripHeight, path));
        // A board that fails is left empty and its strip is skipped when placing.
        if (strip == nullptr)
            continue;
        strip->x = kStripX[b];
        strip->y = kStripY;
        strip.SetSourcePosition(kStripCellX[b], 0);
    }
    m_strips = std::move(strips);
}

void SpecialVoiceScene::UncheckVoiceTitles()
{
    CheckNumberedButton(*this, m_voiceCount, TitleButton, 0);
}

void SpecialVoiceScene::OnCharacterClicked(Controls::Control* sender)
{
    ReleaseGalleryVoices();
    // A null sender or a name yielding 0 or less selects character 0.
    const int number = sender != nullptr ? ReadControlNumber(sender->name, VoiceCharacterFormat) : 0;
    m_currentCharacter = number > 0 ? number - 1 : 0;
    CheckNumberedButton(*this, m_characterCount, CharacterTab, m_currentCharacter + 1);
    RefreshVolumeUnlock();
    if (auto* plate = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("sp_voice_name"));
        plate != nullptr && plate->GetBoard() != nullptr)
        plate->GetBoard()->SetSourcePosition(0, plate->GetHeight() * m_currentCharacter);
    LoadVolumes();
    // A null sender makes OnVolumeClicked pick the first enabled volume.
    OnVolumeClicked(nullptr);
}

void SpecialVoiceScene::OnVolumeClicked(Controls::Control* sender)
{
    ReleaseGalleryVoices();
    // Every volume and title button is unchecked first, so exactly one volume ends up checked.
    CheckNumberedButton(*this, m_volumeCount, VolumeButton, 0);
    UncheckVoiceTitles();
    if (sender != nullptr) {
        m_currentVolume = std::max(ReadControlNumber(sender->name, VoiceVolumeFormat) - 1, 0);
    } else {
        m_currentVolume = 0;
        // When no volume button is enabled, volume 0 stays selected.
        for (int v = 1; v <= m_volumeCount; ++v) {
            const Controls::Button* button = FindButton(VolumeButton(v));
            if (button != nullptr && button->enabled != 0) {
                m_currentVolume = v - 1;
                break;
            }
        }
    }
    CheckNumberedButton(*this, m_volumeCount, VolumeButton, m_currentVolume + 1);
    // Only the current volume's own record sets the scene: another volume's
    // picture would stand in a volume that has none.
    if (const VoiceVolume* record = FindVolume(m_currentVolume)) {
        const VoiceVolume volume = *record;
        LoadBackground(volume);
        LoadCharacter(StandingLayer, volume.objectName);
        if (m_standing != nullptr)
            m_standing->SetFace(volume.face - 1);
    }
    LoadMenu();
    BuildTitleBoards();
}

void SpecialVoiceScene::OnVoiceClicked(Controls::Control* sender)
{
    ReleaseGalleryVoices();
    if (sender == nullptr)
        return;
    const int selected = ReadControlNumber(sender->name, VoiceTitleFormat) - 1;
    // The number from the name is 1-based; a title button past the loaded items is refused and
    // logged, and the previous selection stays.
    if (selected < 0 || selected >= static_cast<int>(m_items.size())) {
        Debug::DebugManager::Log("SpecialVoiceScene: no voice " + std::to_string(selected + 1) + " in this volume\n");
        return;
    }
    m_selectedVoice = selected;
    CheckNumberedButton(*this, m_voiceCount, TitleButton, selected + 1);
    const std::string voice = m_items[static_cast<size_t>(selected)].voiceName;
    LoadTimeline(voice);
    // Events at time 0 fire before playback starts, so the opening picture appears at once.
    ApplyTimeline(0);
    Audio::SoundManager* sounds = VoiceSounds();
    if (sounds == nullptr)
        return;
    sounds->ReleaseType(Audio::Voice);
    // When loading fails, the timeline has already been applied and m_voiceName keeps the previous
    // voice.
    if (!sounds->Load(voice, Audio::Voice, false, true))
        return;
    if (m_standing != nullptr)
        sounds->AddGainListener(voice, m_standing);
    sounds->AddGainListener(voice, this);
    sounds->Play(voice, false);
    // Set only after playback starts; LoadCharacter uses it to register a newly loaded character's
    // listener.
    m_voiceName = voice;
}

void SpecialVoiceScene::OnGain(uint16_t, int32_t position)
{
    // A position of -1 unchecks the voice titles instead of advancing the timeline.
    if (position == -1)
        UncheckVoiceTitles();
    else
        ApplyTimeline(position);
}

void SpecialVoiceScene::ShowInformation(const std::string* text)
{
    if (text == nullptr) {
        m_information.Clear();
        m_shownInformation.clear();
        return;
    }
    // Repeating the same text is skipped, so the text is not rebuilt on every frame while the
    // pointer stays on one button.
    if (*text == m_shownInformation)
        return;
    m_information.Clear();
    m_shownInformation = *text;
    const Objects::Object* place = GetLayout().FindChild("textbox");
    if (place == nullptr) {
        // The missing textbox is logged only the first time.
        if (!m_noTextboxLogged)
            Debug::DebugManager::Log("SpecialVoiceScene: no \"textbox\"; the information is not shown\n");
        m_noTextboxLogged = true;
        return;
    }
    m_information.x = place->x;
    m_information.y = place->y;
    m_information.visible = 1;
    m_information.alpha = 255;
    // With no setting manager the text box is placed and visible but no text is set.
    if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance())
        m_information.SetText(*text, settings->Special.VoiceInformationFont);
}

void SpecialVoiceScene::Update()
{
    if (LeaveIfAsked(*this, m_leaveAtFirstUpdate))
        return;
    Scene::Update();
    if (m_standing != nullptr)
        m_standing->Update();
    const Input::InputManager* input = Input::InputManager::GetInstance();
    // Without input the cursor is (-1, -1), which is taken to hit no button.
    const Utility::Point cursor = input != nullptr ? input->GetCursorPosition() : Utility::Point{-1, -1};
    const std::string* hovered = nullptr;
    // The first volume button under the pointer that has a record wins; hovering none passes null,
    // which clears the information.
    for (int v = 1; v <= m_volumeCount && hovered == nullptr; ++v) {
        const Controls::Button* button = FindButton(VolumeButton(v));
        if (button != nullptr && button->HitTest(&cursor) != 0)
            if (const VoiceVolume* volume = FindVolume(v - 1))
                hovered = &volume->information;
    }
    ShowInformation(hovered);
    m_information.Update();
    // Only strips with an item behind them are updated; the rest keep their placement cell.
    const int strips = std::min(static_cast<int>(m_items.size()), StripCount);
    for (int b = 0; b < strips; ++b) {
        const Controls::Button* title = FindButton(TitleButton(b + 1));
        int cell = 0;
        // Checked takes precedence over hovered. For strip 2 checked, the source x is 360 + 2 *
        // StripWidth.
        if (title != nullptr && title->checked != 0)
            cell = 2;
        else if (title != nullptr && title->HitTest(&cursor) != 0)
            cell = 1;
        m_strips[static_cast<size_t>(b)].SetSourcePosition(kStripCellX[b] + cell * StripWidth, 0);
    }
}

void SpecialVoiceScene::DrawScene()
{
    // Draw order is background, standing character, layout, information, then the title strips on
    // top.
    ApplyCamera(&GetCamera());
    m_background.Draw();
    if (m_standing != nullptr)
        m_standing->Draw();
    GetLayout().Draw();
    if (m_information.visible == 1)
        m_information.Draw();
    for (const Drawing::OwnedBoard& strip : m_strips)
        strip.Draw();
}

void SpecialVoiceScene::OnMouseMove(const Utility::Point* cursor) { GetLayout().OnMouseMove(cursor); }

void SpecialVoiceScene::Back(Controls::Control*)
{
    ReleaseGalleryVoices();
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->ReturnScene(this);
}

void SpecialVoiceScene::Finalize()
{
    // The scene's own listener is removed here; ReleaseCharacter below removes the character's.
    if (Audio::SoundManager* sounds = VoiceSounds())
        sounds->RemoveGainListener(this);
    Scene::Finalize();
    m_items.clear();
    m_volumes.clear();
    m_timeline.clear();
    m_background.Reset();
    ReleaseCharacter();
    ReleaseTitleBoards();
    m_information.Finalize();
    ReleaseGalleryVoices();
}

} // namespace Scenes
