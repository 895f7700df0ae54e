// The scenario scene's toolbar, the menu screens it opens over itself, its
// back action and the play modes.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/AchievementManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "objects/BoardObject.h"
#include "objects/ColorBoard.h"
#include "objects/TextBox.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/ScenarioMenuScreens.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"

namespace Scenes {

namespace {

// The layer the jump's cover board is added to and looked up in; StartJump and StopJump must name
// the same layer and board to find each other's board.
constexpr int kJumpBoardLayer = 24;
constexpr uint32_t kJumpBoardColour = 0xFF000000u;

// A full-screen capture of the scenario screen for a menu screen's background.
std::unique_ptr<Objects::BoardObject> MakeScreenCapture()
{
    // The board is returned even when there is no texture board manager, then without a captured
    // board, and without a rect when there is no graphics instance.
    auto capture = std::make_unique<Objects::BoardObject>();
    if (Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance())
        capture->AdoptBoard(boards->CreateScreenCapture(false));
    capture->alpha = 255;
    if (const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
        capture->rect = {0, 0, graphics->GetGameWidth(), graphics->GetGameHeight()};
    return capture;
}

// Null when there is no scene manager or it cannot create a scene of that name; every caller then
// opens nothing.
Scene* CreateMenuScreen(const char* name)
{
    SceneManager* scenes = SceneManager::GetInstance();
    return scenes != nullptr ? scenes->CreateScene(name) : nullptr;
}

} // namespace

// Dispatches a toolbar press by button name. SAVE, JUMP, QSAVE and "!_back" are handled inline,
// the rest through the table below, and an unknown name does nothing. Unless a popup is open,
// input is then marked unavailable and the pending button cleared, so one press is handled once.
void ScenarioScene::OnToolbarButton(const std::string& buttonName)
{
    // The button waits until the popup is closed.
    if (IsPopupOpen())
        return;
    // A copy: the name may be the pending button itself.
    const std::string name = buttonName;
    using Action = void (ScenarioScene::*)();
    // Built on the first call and shared by every scene; each entry is a member function called on
    // this scene.
    static const std::map<std::string, Action> actions = {
        {"tbD_LOAD", &ScenarioScene::OpenLoadScreen},
        {"tbD_WORDS", &ScenarioScene::OpenWordScreen},
        {"tbD_HISTORY", &ScenarioScene::OpenHistoryScreen},
        {"tbD_STATUS", &ScenarioScene::OpenStatusScreen},
        {"tbD_CONFIG", &ScenarioScene::OpenConfigScreen},
        {"tbU_AUTO", &ScenarioScene::ToggleAuto},
        {"tbU_SKIP", &ScenarioScene::ToggleSkip},
        {"tbU_QLOAD", &ScenarioScene::OpenQuickLoadScreen},
        {"tbU_x", &ScenarioScene::HideTextBox},
        {kEventGraphicButton, &ScenarioScene::OpenEventGraphicScreen},
    };
    if (name == "tbD_SAVE") {
        // The thumbnail shows the screen as it is now.
        if (IO::SaveManager* saves = IO::SaveManager::GetInstance())
            saves->CaptureThumbnail();
        OpenSaveScreen();
    } else if (name == "tbU_JUMP") {
        // A jump starts only when the preference exists and its jumpmode is nonzero; otherwise the
        // press does nothing, though input is still dropped below.
        const Variable::Preference* preference = Variable::Preference::GetInstance();
        if (preference != nullptr && preference->jumpmode != 0)
            StartJump();
    } else if (name == "tbU_QSAVE") {
        QuickSave();
    } else if (name == "!_back") {
        ExitScenario();
    } else if (const auto it = actions.find(name); it != actions.end()) {
        (this->*(it->second))();
    }
    // Runs after whichever action was taken, so an opened menu screen or an exit still leaves the
    // pending button empty.
    if (Input::InputManager* input = Input::InputManager::GetInstance())
        input->inputAvailable = 0;
    pendingButton.clear();
}

// Saves into the fixed quick-save slot. Success announces a banner; failure is logged and shown
// with the save-load screen's error dialog. Without a save manager nothing happens and nothing is
// shown.
void ScenarioScene::QuickSave()
{
    IO::SaveManager* saves = IO::SaveManager::GetInstance();
    if (saves == nullptr)
        return;
    const int id = IO::SaveManager::GetQuickSaveId();
    if (saves->SaveToSlot(id)) {
        // The button gives no other sign that the game was saved.
        if (GameData::AchievementManager* banners = GameData::AchievementManager::GetInstance())
            banners->Announce(kQuickSaveBanner);
        return;
    }
    // The player must not go on believing in a save that is not there.
    Debug::DebugManager::LogF("scenario scene: quick save into %d failed\n", id);
    if (SceneManager* scenes = SceneManager::GetInstance())
        scenes->ShowDialog(ISaveLoadScreen::SaveErrorDialog, ISaveLoadScreen::SaveErrorText);
}

// The back action of the main scenario. The book and memory replays override it to return to their
// gallery first.
void ScenarioScene::ExitScenario() { LeaveFor(SceneManager::TitleSceneName); }

// Leaves this scene for its parent, else for a new scene named sceneWithoutParent, else for a new
// title scene. When none can be had, it logs and the scene stays. E.g. with no parent and
// "SpecialBookScene" not creatable, the title is created instead.
void ScenarioScene::LeaveFor(const char* sceneWithoutParent)
{
    SceneManager* scenes = SceneManager::GetInstance();
    if (scenes == nullptr)
        return;
    Scene* target = GetParent();
    if (target == nullptr)
        target = scenes->CreateScene(sceneWithoutParent);
    // The title fallback is skipped when the title was the scene just tried, so its creation is
    // not attempted twice.
    if (target == nullptr && std::string_view(sceneWithoutParent) != SceneManager::TitleSceneName) {
        Debug::DebugManager::Log(std::string("scenario scene: no scene \"") + sceneWithoutParent +
                                 "\" to go back to; back to the title\n");
        target = scenes->CreateScene(SceneManager::TitleSceneName);
    }
    if (target == nullptr) {
        Debug::DebugManager::Log("scenario scene: no title scene to go back to\n");
        return;
    }
    scenes->SwitchScene(target, this);
}

// ---- Menu screens

void ScenarioScene::CallMenuScreen(Scene* screen)
{
    // Opens the screen over this scene with CallScene, unlike LeaveFor's switch. Without a scene
    // manager the created screen is never called.
    if (SceneManager* scenes = SceneManager::GetInstance())
        scenes->CallScene(screen, this);
}

// Mode 0 is save and 1 is load, as OpenSaveScreen and OpenLoadScreen pass them. A screen that is
// not an ISaveLoadScreen is still called, without a mode set.
void ScenarioScene::OpenSaveLoadScreen(int mode)
{
    Scene* screen = CreateMenuScreen("SaveLoadScene");
    if (screen == nullptr)
        return;
    if (auto* saveLoad = dynamic_cast<ISaveLoadScreen*>(screen))
        saveLoad->SetMode(mode);
    CallMenuScreen(screen);
}

void ScenarioScene::OpenSaveScreen() { OpenSaveLoadScreen(0); }

void ScenarioScene::OpenLoadScreen() { OpenSaveLoadScreen(1); }

// The word, status and config screens need no setup; each opens only if it could be created.
void ScenarioScene::OpenWordScreen()
{
    if (Scene* screen = CreateMenuScreen("WordScene"))
        CallMenuScreen(screen);
}

void ScenarioScene::OpenStatusScreen()
{
    if (Scene* screen = CreateMenuScreen("StatusScene"))
        CallMenuScreen(screen);
}

void ScenarioScene::OpenConfigScreen()
{
    if (Scene* screen = CreateMenuScreen("ConfigScene"))
        CallMenuScreen(screen);
}

// For screens drawn over a capture of the scenario. The capture is taken here, before the screen
// is called, so it shows the scenario as it is at the press.
void ScenarioScene::OpenBackgroundScreen(const char* name)
{
    Scene* screen = CreateMenuScreen(name);
    if (screen == nullptr)
        return;
    auto* withBackground = dynamic_cast<IBackgroundScreen*>(screen);
    if (withBackground == nullptr) {
        // Without the capture it cannot be drawn; it goes rather than stay
        // created for the whole run.
        Debug::DebugManager::LogF("scenario scene: \"%s\" takes no background; not opened\n", name);
        if (SceneManager* scenes = SceneManager::GetInstance())
            scenes->QueueDeletion(screen);
        return;
    }
    withBackground->SetBackground(MakeScreenCapture());
    CallMenuScreen(screen);
}

void ScenarioScene::OpenHistoryScreen() { OpenBackgroundScreen("HistoryScene"); }

void ScenarioScene::OpenQuickLoadScreen() { OpenBackgroundScreen("QuickLoadScene"); }

// Opens only when the play data names an event graphic. The viewer starts at eventGraphicPage in
// mode 1; a screen of another type is still called, unconfigured.
void ScenarioScene::OpenEventGraphicScreen()
{
    const Variable::PlayData* play = Variable::PlayData::GetInstance();
    if (play == nullptr || play->eventGraphic.empty())
        return;
    Scene* screen = CreateMenuScreen("EventGraphicScene");
    if (screen == nullptr)
        return;
    if (auto* viewer = dynamic_cast<IEventGraphicScreen*>(screen)) {
        viewer->Open(play->eventGraphic, eventGraphicPage);
        viewer->SetOpenedFromScenario();
        viewer->SetMode(1);
    }
    CallMenuScreen(screen);
}

// ---- Play modes

void ScenarioScene::SetModeChildren(const char* suffix, int flag)
{
    // Applies to every text box of the scene, not only the current one. Callers pass 1 to show and
    // 0 to hide the children whose names end in suffix.
    for (auto& [name, box] : m_textBoxes)
        box->SetChildrenVisibleBySuffix(suffix, flag);
}

// Restores the Normal look: the current box's auto and skip buttons are released, and only the
// "_normal" children are shown.
void ScenarioScene::ResetPlayModeIndicators()
{
    if (Objects::TextBox* box = GetCurrentTextBox()) {
        box->ReleaseAutoButton();
        box->ReleaseSkipButton();
    }
    SetModeChildren("_normal", 1);
    SetModeChildren("_skip", 0);
    SetModeChildren("_auto", 0);
}

void ScenarioScene::SetAutoSkipButtons(bool autoChecked, bool skipChecked)
{
    // Sets the buttons of every box, not only the current one.
    for (auto& [name, box] : m_textBoxes) {
        if (Controls::Button* button = box->FindButton("tbU_AUTO"))
            button->SetChecked(autoChecked ? 1 : 0);
        if (Controls::Button* button = box->FindButton("tbU_SKIP"))
            button->SetChecked(skipChecked ? 1 : 0);
    }
}

// True only when it ended Auto or a skip mode. Normal and Jump are left as they are, as is any
// mode while OutsideChoiceAndScene is false.
bool ScenarioScene::StopAutoSkip()
{
    const std::int32_t mode = m_conductor.playMode;
    if (!OutsideChoiceAndScene() ||
        (mode != Scenario::PlayAuto && mode != Scenario::PlaySkipRead && mode != Scenario::PlaySkipAll))
        return false;
    m_conductor.playMode = Scenario::PlayNormal;
    if (Input::InputManager* input = Input::InputManager::GetInstance())
        input->inputAvailable = 0;
    ResetPlayModeIndicators();
    return true;
}

void ScenarioScene::SetButtonsForMode()
{
    // Jump is shown like a skip, with the skip button checked.
    switch (m_conductor.playMode) {
    case Scenario::PlayAuto:
        SetAutoSkipButtons(true, false);
        break;
    case Scenario::PlaySkipRead:
    case Scenario::PlaySkipAll:
    case Scenario::PlayJump:
        SetAutoSkipButtons(false, true);
        break;
    default:
        SetAutoSkipButtons(false, false);
        break;
    }
}

// From any mode but Auto, a skip mode or Jump included, this goes to Auto; from Auto it goes back
// to Normal.
void ScenarioScene::ToggleAuto()
{
    const bool toAuto = m_conductor.playMode != Scenario::PlayAuto;
    m_conductor.playMode = toAuto ? Scenario::PlayAuto : Scenario::PlayNormal;
    SetModeChildren("_normal", toAuto ? 0 : 1);
    SetModeChildren("_auto", toAuto ? 1 : 0);
    SetButtonsForMode();
}

// A skip mode goes back to Normal. Any other mode, Auto included, tries StartSkip, which may leave
// the mode unchanged.
void ScenarioScene::ToggleSkip()
{
    const std::int32_t mode = m_conductor.playMode;
    if (mode == Scenario::PlaySkipRead || mode == Scenario::PlaySkipAll) {
        m_conductor.playMode = Scenario::PlayNormal;
        SetModeChildren("_normal", 1);
        SetModeChildren("_skip", 0);
    } else {
        StartSkip();
    }
    SetButtonsForMode();
}

// With skipmode nonzero everything is skipped. Otherwise SkipRead starts only when the current
// box's page, by script file and line, is marked read. E.g. skipmode 0 on an unread page keeps the
// mode and the voice.
void ScenarioScene::StartSkip()
{
    const std::int32_t before = m_conductor.playMode;
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    if (preference != nullptr && preference->skipmode != 0) {
        m_conductor.playMode = Scenario::PlaySkipAll;
    } else {
        const Objects::TextBox* box = GetCurrentTextBox();
        const Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance();
        if (box != nullptr && marks != nullptr && marks->IsRead(box->pageScriptFile, box->pageScriptLine))
            m_conductor.playMode = Scenario::PlaySkipRead;
    }
    // The voice is released only when the mode actually changed.
    if (m_conductor.playMode != before) {
        if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
            sounds->ReleaseType(Audio::Voice);
    }
    // The next update shows "_normal" again when the mode stayed Normal.
    SetModeChildren("_normal", 0);
    SetModeChildren("_skip", 1);
}

// Empties the scene's objects, sets Jump and covers the screen with a fading-in board. It then
// stops all sounds and hides and locks the window, so ForwardingBox passes it no input until
// StopJump reopens it.
void ScenarioScene::StartJump()
{
    // The effects leave through their manager before the layers are
    // emptied, so none stays its current transition once deleted.
    if (Effects::EffectManager* effects = Effects::EffectManager::GetInstance())
        effects->ClearAll(this);
    Objects::ObjectManager& objects = GetObjectManager();
    objects.Clear();
    m_conductor.playMode = Scenario::PlayJump;
    // The board is added only when the layer does not already hold one under this name, so a
    // second jump does not stack boards.
    if (objects.FindInLayer(kJumpBoardLayer, kJumpBoardName) == nullptr) {
        // Added to the object manager below even when no texture board could be made, then without
        // a board.
        auto* board = new Objects::ColorBoard;
        board->name = kJumpBoardName;
        Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
        const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
        if (boards != nullptr && graphics != nullptr) {
            if (Drawing::TextureBoard* made = boards->CreateBoard(graphics->GetGameWidth(), graphics->GetGameHeight(), 0)) {
                made->SetVertexColors(kJumpBoardColour, kJumpBoardColour, kJumpBoardColour, kJumpBoardColour, false);
                if (made->quad)
                    made->quad->alpha = 0;
                board->SetBoard(made);
            }
        }
        board->fadeState = Objects::ColorBoard::FadeIn;
        objects.Add(board, kJumpBoardLayer);
    }
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseAll();
    HideTextBox();
    if (Objects::TextBox* box = GetCurrentTextBox())
        box->locked = 1;
}

// Ends a jump: the cover fades out, the music plays, the dialogue window reopens with its jump
// button disabled and jumpLock is set. The play mode is not changed here; MemoryScene clears
// jumpLock again in Finalize.
void ScenarioScene::StopJump()
{
    if (auto* board = dynamic_cast<Objects::ColorBoard*>(GetObjectManager().FindInLayer(kJumpBoardLayer, kJumpBoardName)))
        board->fadeState = Objects::ColorBoard::FadeOut;
    // The music the jump loaded plays from here.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->PlayType(Audio::Bgm, false);
    // The jump always returns to the "dialogue" window, whichever window was current before it.
    currentTextBoxName = "dialogue";
    if (Objects::TextBox* box = GetCurrentTextBox()) {
        box->SetState(Objects::TextBoxOpening);
        if (Controls::Button* jump = box->FindButton("tbU_JUMP"))
            jump->enabled = 0;
    }
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->jumpLock = 1;
    m_conductor.selectItemFlag = 0;
}

} // namespace Scenes
