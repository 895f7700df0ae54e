/*
 * Runs the settings screen over the layout "Config". Initialize binds the buttons, builds the
 * choice groups, voice switches and volume bars, fills them from the preference and snapshots
 * them. Handlers write the whole preference back at once for a few controls. Leaving compares the
 * controls with that snapshot and asks through a dialog. OnDialogResult then finishes the action
 * stored in m_pending. Finalize always saves.
 */
#include "screens/ConfigScene.h"

#include <cstdio>

#include "controls/Button.h"
#include "graphics/TextureBoard.h"
#include "data/DataBaseManager.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "input/IMainWindow.h"
#include "input/InputManager.h"
#include "objects/BoardObject.h"
#include "scenario/AlreadyReadTextManager.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

// Registers ConfigScene's creator under the name "ConfigScene" when the program's statics are
// built.
const Utility::FactoryRegistrar<Scene> s_registerConfigScene("ConfigScene", &Utility::CreateInstance<Scene, ConfigScene>);

struct GroupRow {
    std::vector<std::string> buttons;
    // A pointer to the Preference field the group reads and writes, applied with ->*.
    int Variable::Preference::*field;
    // True when the stored value is 1 or 0 rather than the button index.
    bool onOff;
};

// The option groups in screen order: index 0 first; an on/off group's "on"
// button is index 0 and stores 1.
const std::array<GroupRow, ConfigScene::GroupCount>& GroupRows()
{
    using P = Variable::Preference;
    static const std::array<GroupRow, ConfigScene::GroupCount> rows{{
        {{"config_message_all", "config_message_fast", "config_message_normal", "config_message_slow"},
         &P::messagespeed, false},
        {{"config_auto_fast", "config_auto_normal", "config_auto_slow"}, &P::automodespeed, false},
        {{"config_skip_read", "config_skip_all"}, &P::skipmode, false},
        {{"config_on_jump", "config_off_jump"}, &P::jumpmode, true},
        {{"config_on_stop", "config_off_stop"}, &P::selectstop, true},
        {{"config_on_full", "config_off_full"}, &P::fullscreen, true},
        {{"config_on_heroine", "config_off_heroine"}, &P::heroinefacevisible, true},
        {{"config_on_cursor", "config_off_cursor"}, &P::cursorautomode, true},
        {{"config_on_design", "config_off_design"}, &P::designcursor, true},
        {{"config_on_screen", "config_off_screen"}, &P::screenfade, true},
    }};
    return rows;
}

// Parallel to BarFields: bar b takes its step buttons from BarNames[b] and stores its level in
// BarFields[b].
constexpr std::array<const char*, ConfigScene::BarCount> BarNames = {"config_BGM_", "config_SE_", "config_VOICE_"};
constexpr std::array<int Variable::Preference::*, ConfigScene::BarCount> BarFields = {
    &Variable::Preference::bgmvolume, &Variable::Preference::sevolume, &Variable::Preference::voicevolume};


} // namespace

void ConfigScene::Initialize()
{
    ResetCamera();
    LoadScreenLayout(*this, "ConfigScene", "Config");

    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    const int count = settings != nullptr ? settings->Config.CharacterCount : 0;
    // CharacterCount sizes the fixed m_characters array, so a count outside 0..MaxCharacters is
    // clamped before any index uses it.
    m_characterCount = std::clamp(count, 0, MaxCharacters);
    if (count != m_characterCount)
        Debug::DebugManager::LogF("settings error: Config/CharacterCount %d outside 0..%d\n", count, MaxCharacters);

    for (int k = 1; k <= m_characterCount; ++k)
        if (auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(NumberedName("config_chara%02d", k))))
            button->SetEventHandler(Controls::Click,
                                    Controls::Bind<ConfigScene>(this, &ConfigScene::OnCharacterClicked));
    if (auto* reset = dynamic_cast<Controls::Button*>(GetLayout().FindChild("config_reset"))) {
        reset->effect = Controls::Button::ZoomEffect;
        reset->SetEventHandler(Controls::Click, Controls::Bind<ConfigScene>(this, &ConfigScene::OnResetClicked));
    }
    BindSystemButtons();
    CreateSwitchGroups();
    CreateVolumeSliders();
    LoadFromPreference();
    // The snapshot is taken after LoadFromPreference, so it holds the values the screen opened
    // with; HasChanges and RestoreSnapshot compare with it.
    TakeSnapshot(m_snapshot);
}

// The buttons are looked up by name in the layout, and a name it lacks adds no button, which the
// size check then catches.
bool ConfigScene::AddGroup(Controls::MultiSelect& group, const std::vector<std::string>& names)
{
    group.AddButtons(GetLayout(), names);
    if (group.GetButtons().size() == names.size())
        return true;
    // A partial group would shift its indexes onto the wrong values.
    Debug::DebugManager::Log("ConfigScene: layout lacks a button of the group of " + names.front() +
                             "; the group is left out\n");
    return false;
}

void ConfigScene::CreateSwitchGroups()
{
    for (int g = 0; g < GroupCount; ++g) {
        const size_t i = static_cast<size_t>(g);
        m_groupInUse[i] = AddGroup(m_groups[i], GroupRows()[i].buttons);
    }
    // Full screen is written and applied at once; cursor-auto and the designed cursor are only
    // written. The other groups wait for leaving or Finalize.
    m_groups[FullScreen].SetEventHandler(Controls::ValueChanged,
                                         Controls::Bind<ConfigScene>(this, &ConfigScene::OnValueChangedApply));
    for (Group g : {CursorAuto, DesignCursor})
        m_groups[g].SetEventHandler(Controls::ValueChanged,
                                    Controls::Bind<ConfigScene>(this, &ConfigScene::OnValueChangedSave));
    // Character k uses the buttons "config_voice_on<k>" and "config_voice_off<k>", the on button
    // first, so index 0 means the voice plays.
    for (int k = 1; k <= m_characterCount; ++k)
        m_characterInUse[static_cast<size_t>(k - 1)] = AddGroup(
            m_characters[static_cast<size_t>(k - 1)],
            {NumberedName("config_voice_on%d", k), NumberedName("config_voice_off%d", k)});
}

void ConfigScene::CreateVolumeSliders()
{
    for (int b = 0; b < BarCount; ++b) {
        // Step buttons are numbered from 1: the music bar uses "config_BGM_1" upward.
        std::array<std::string, Controls::VolumeSlider::Steps> names;
        for (int i = 0; i < Controls::VolumeSlider::Steps; ++i)
            names[static_cast<size_t>(i)] = BarNames[static_cast<size_t>(b)] + std::to_string(i + 1);
        m_bars[static_cast<size_t>(b)].AddButtons(GetLayout(), names);
    }
    // The voice bar has no handler, so its level is stored only when the whole preference is next
    // saved.
    for (Bar b : {BgmBar, SeBar})
        m_bars[b].SetEventHandler(Controls::ValueChanged,
                                  Controls::Bind<ConfigScene>(this, &ConfigScene::OnValueChangedApply));
}

void ConfigScene::LoadFromPreference()
{
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    if (preference == nullptr)
        return;
    for (int g = 0; g < GroupCount; ++g) {
        const GroupRow& row = GroupRows()[static_cast<size_t>(g)];
        const int value = preference->*row.field;
        // An on/off value of 0 selects index 1 and any other value index 0. A choice value is used
        // as the index itself, so a message speed of 2 selects "config_message_normal".
        m_groups[static_cast<size_t>(g)].SetSelectedIndex(row.onOff ? (value != 0 ? 0 : 1) : value);
    }
    const auto& voices = preference->GetCharacterVoices();
    for (int k = 1; k <= m_characterCount; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        // A character past the end of the voice list shows as off.
        const bool on = i < voices.size() && voices[i].play != 0;
        m_characters[i].SetSelectedIndex(on ? 0 : 1);
    }
    for (int b = 0; b < BarCount; ++b) {
        const int level = preference->*BarFields[static_cast<size_t>(b)];
        // A negative stored level leaves the bar at the level it already has.
        if (level >= 0)
            m_bars[static_cast<size_t>(b)].SetLevel(level);
    }
}

void ConfigScene::SaveToPreference()
{
    Variable::Preference* preference = Variable::Preference::GetInstance();
    if (preference == nullptr)
        return;
    for (int g = 0; g < GroupCount; ++g) {
        const size_t i = static_cast<size_t>(g);
        // A group missing buttons stores nothing, so its field keeps the value loaded from the
        // database.
        if (!m_groupInUse[i])
            continue;
        const GroupRow& row = GroupRows()[i];
        const int index = m_groups[i].GetSelectedIndex();
        if (row.onOff)
            preference->*row.field = index == 0 ? 1 : 0;
        else if (index >= 0) // a stored value that selects no button is kept as it was
            preference->*row.field = index;
    }
    auto& voices = preference->GetCharacterVoices();
    for (int k = 1; k <= m_characterCount; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        if (i < voices.size() && m_characterInUse[i])
            voices[i].play = m_characters[i].GetSelectedIndex() == 0 ? 1 : 0;
    }
    // Every bar level is written, with no in-use check.
    for (int b = 0; b < BarCount; ++b)
        preference->*BarFields[static_cast<size_t>(b)] = m_bars[static_cast<size_t>(b)].level;

    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return;
    SQLite::Connection& save = databases->GetSaveDataBase();
    // Each table is written only when it was loaded, so a table that failed to load is not
    // overwritten with defaults.
    if (preference->IsLoaded())
        preference->Serialize(save);
    if (preference->AreVoicesLoaded())
        preference->SerializeCharacterVoices(save);
    // One transaction; a table that did not load is left as it is.
    if (Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance())
        marks->Save(save);
}

// The snapshot is laid out as GroupCount group indexes, then one index per character in use, then
// BarCount levels. With 3 characters that is 10 + 3 + 3 = 16 entries, and the restore reads them
// back in the same order.
void ConfigScene::TakeSnapshot(std::vector<int>& snapshot) const
{
    snapshot.clear();
    for (const Controls::MultiSelect& group : m_groups)
        snapshot.push_back(group.GetSelectedIndex());
    for (int k = 1; k <= m_characterCount; ++k)
        snapshot.push_back(m_characters[static_cast<size_t>(k - 1)].GetSelectedIndex());
    for (const Controls::VolumeSlider& bar : m_bars)
        snapshot.push_back(bar.level);
}

void ConfigScene::RestoreSnapshot()
{
    size_t at = 0;
    // A snapshot shorter than the controls gives -1 for the rest, the same value GetSelectedIndex
    // reports when nothing is selected.
    auto next = [&]() { return at < m_snapshot.size() ? m_snapshot[at++] : -1; };
    for (Controls::MultiSelect& group : m_groups)
        group.SetSelectedIndex(next());
    for (int k = 1; k <= m_characterCount; ++k)
        m_characters[static_cast<size_t>(k - 1)].SetSelectedIndex(next());
    for (Controls::VolumeSlider& bar : m_bars)
        bar.SetLevel(next());
}

bool ConfigScene::HasChanges() const
{
    std::vector<int> now;
    TakeSnapshot(now);
    return now != m_snapshot;
}

void ConfigScene::UpdateExplanation()
{
    auto* strip = dynamic_cast<Objects::BoardObject*>(GetLayout().FindChild("textbox"));
    if (strip == nullptr || strip->GetBoard() == nullptr)
        return;
    const Input::InputManager* input = Input::InputManager::GetInstance();
    if (input == nullptr)
        return;
    const Utility::Point cursor = input->GetCursorPosition();
    // The idle picture stands after the last caption.
    int caption = MenuCaptions;
    for (int k = 1; k <= MenuCaptions; ++k) {
        auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(NumberedName("config_menu%02d", k)));
        if (button != nullptr && button->HitTest(&cursor) != 0) {
            // The first hovered menu button wins. Hovering "config_menu03" gives caption 2, so the
            // strip starts at x 40; hovering none gives caption 11, at x 220.
            caption = k - 1;
            break;
        }
    }
    // The strip holds one caption every 20 pixels.
    strip->GetBoard()->SetSourcePosition(CaptionStep * caption, 0);
}

void ConfigScene::Update()
{
    Scene::Update();
    UpdateExplanation();
    const Input::InputManager* input = Input::InputManager::GetInstance();
    if (input == nullptr)
        return;
    const Utility::Point cursor = input->GetCursorPosition();
    // Each character name label shows only while the cursor is over its select box.
    for (int k = 1; k <= CharacterLabels; ++k) {
        auto* box = dynamic_cast<Controls::Control*>(GetLayout().FindChild(NumberedName("config_selectbox%02d", k)));
        Objects::Object* label = GetLayout().FindChild(NumberedName("chara_name%02d", k));
        if (box != nullptr && label != nullptr)
            label->visible = box->HitTest(&cursor) != 0 ? 1 : 0;
    }
}

void ConfigScene::DrawScene()
{
    Scene::DrawScene();
    GetObjectManager().Draw();
}

void ConfigScene::OnCharacterClicked(Controls::Control* control)
{
    if (control == nullptr || control->name.rfind("config_chara", 0) != 0)
        return;
    bool read = false;
    // The number follows the 12-letter prefix "config_chara": "config_chara03" toggles character
    // 3, whose group sits at index 2. A group with no selection (-1) becomes 0, that is on.
    const int k = Utility::ReadInt(std::string_view(control->name).substr(12), &read);
    if (!read || k < 1 || k > m_characterCount)
        return;
    Controls::MultiSelect& group = m_characters[static_cast<size_t>(k - 1)];
    group.SetSelectedIndex((group.GetSelectedIndex() + 1) % 2);
}

// Only asks; the defaults are restored when "ResetDialog" answers yes.
void ConfigScene::OnResetClicked(Controls::Control*)
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->ShowDialog("ResetDialog", settings != nullptr ? settings->Dialog.Messages.ConfigReset : std::string());
}

void ConfigScene::OnValueChangedApply(Controls::Control*)
{
    // The whole preference is written, not just the changed control, and the volumes are applied
    // so the player hears the new level at once.
    SaveToPreference();
    if (Variable::Preference* preference = Variable::Preference::GetInstance())
        preference->ApplyVolumes();
}

void ConfigScene::OnValueChangedSave(Controls::Control*) { SaveToPreference(); }

void ConfigScene::Back(Controls::Control*)
{
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return;
    // With changes, leaving waits for the dialog: m_pending records that the answer should return
    // to the caller.
    if (HasChanges()) {
        const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
        manager->ShowDialog("AskSaveDialog", settings != nullptr ? settings->Dialog.Messages.ConfigSave : std::string());
        m_pending = Return;
        return;
    }
    manager->ReturnScene(this);
}

void ConfigScene::GoToTitle()
{
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return;
    // Every other scene is deleted first, so the title does not open over a scene stack left from
    // play.
    manager->DeleteOtherScenes();
    SwitchToNamedScene(this, SceneManager::TitleSceneName);
}

void ConfigScene::OnDialogResult(const std::string& name, int result)
{
    SceneManager* manager = SceneManager::GetInstance();
    Variable::Preference* preference = Variable::Preference::GetInstance();
    if (manager == nullptr)
        return;
    // Result 2 is yes and 1 is no; any other result, and a no to every other dialog, does nothing.
    const bool yes = result == 2;
    const bool no = result == 1;
    if (name == "Title" && yes) {
        if (HasChanges()) {
            const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
            manager->ShowDialog("AskSaveDialog",
                                settings != nullptr ? settings->Dialog.Messages.ConfigSave : std::string());
            m_pending = ToTitle;
            return;
        }
        GoToTitle();
    } else if (name == "GameEnd" && yes) {
        // No quit voice on the settings screen: the window closes at once.
        if (Input::IMainWindow* frame = Input::IMainWindow::GetMain()) {
            // The window is marked as closing before the close is posted.
            frame->SetClosing(1);
            frame->PostClose();
        }
    } else if (name == "ResetDialog" && yes) {
        if (preference != nullptr) {
            preference->Reset();
            // The controls are reloaded from the defaults, but the snapshot is not retaken, so
            // leaving afterwards counts the reset as a change and asks.
            LoadFromPreference();
            preference->ApplyVolumes();
        }
    } else if (name == "AskSaveDialog" && (yes || no)) {
        // On no, the controls go back to the opening values, and saving then writes those values
        // back. m_pending is cleared before the action runs.
        if (no)
            RestoreSnapshot();
        SaveToPreference();
        const int pending = m_pending;
        m_pending = None;
        if (pending == ToTitle)
            GoToTitle();
        else if (pending == Return)
            manager->ReturnScene(this);
        // Volumes are applied last, so a no also undoes volume changes the player already heard.
        if (preference != nullptr)
            preference->ApplyVolumes();
    }
}

void ConfigScene::Finalize()
{
    // Whenever the screen goes, also at shutdown, the values on it are kept.
    SaveToPreference();
    // The controls are finalised after the save has read their values and before the base scene
    // finalises its layout.
    for (Controls::MultiSelect& group : m_groups)
        group.Finalize();
    for (Controls::MultiSelect& group : m_characters)
        group.Finalize();
    for (Controls::VolumeSlider& bar : m_bars)
        bar.Finalize();
    Scene::Finalize();
}

} // namespace Scenes
