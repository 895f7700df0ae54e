/*
 * Plays a scenario and is the save manager's participant while it does. The constructor hands the
 * effect and command classes locator functions that reach a scene's current window, its movable
 * camera and its event-picture buttons, each returning nothing for a scene that is not a
 * ScenarioScene. Initialize builds the windows from the settings and joins the save manager.
 * Update and the input handlers filter each event (the glossary popup, jump mode, the end of auto
 * or skip) before the conductor sees it, and DrawScene splits the layers between the movable
 * camera and the fixed one. For a load, ClearObjects parks the current pictures in m_pictureHold,
 * and ResumeFromPlayData or Finalize releases them.
 */
#include "scenario/ScenarioScene.h"

#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "controls/Control.h"
#include "data/AchievementManager.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "data/StdioFileMediator.h"
#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "effects/catalogue/ScaleShakeEffect.h"
#include "effects/transitions/ExchangeEffect.h"
#include "input/InputManager.h"
#include "objects/ObjectManager.h"
#include "objects/TextBox.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioState.h"
#include "scenario/commands/EventGraphicCommand.h"
#include "scenario/commands/MoveCommand.h"
#include "scenario/commands/SetCommand.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {

namespace {

// Registered at static initialisation so the scene manager can create this scene from the name
// "ScenarioScene".
const Utility::FactoryRegistrar<Scene> s_registerScenarioScene("ScenarioScene", &Utility::CreateInstance<Scene, ScenarioScene>);

// Layers drawn with the fixed camera; every other layer goes through DrawLower and DrawUpper with
// the movable camera.
constexpr int kUiLayer = 20;
constexpr int kTopLayer = 24;
// Conductor state ids that OutsideChoiceAndScene compares against.
constexpr int kSelectState = 4;
constexpr int kSceneWaitState = 8;

// Handed to ExchangeEffect; a scene that is not a ScenarioScene yields null, so callers must allow
// for having no window.
Objects::TextBox* CurrentTextBoxOf(Scene* scene)
{
    auto* scenario = dynamic_cast<ScenarioScene*>(scene);
    return scenario != nullptr ? scenario->GetCurrentTextBox() : nullptr;
}

Drawing::MovableCamera* MovableCameraOf(Scene* scene)
{
    auto* scenario = dynamic_cast<ScenarioScene*>(scene);
    return scenario != nullptr ? &scenario->GetMovableCamera() : nullptr;
}

// Same lookup, in the reference form that CameraCommand's locator takes.
Drawing::MovableCamera* MovableCameraOfScene(Scene& scene) { return MovableCameraOf(&scene); }

// Lets EventGraphicCommand show the buttons at a page or withdraw them; it does nothing for a
// scene of another kind.
void SwitchEventGraphicButton(Scene& scene, bool available, int page)
{
    auto* scenario = dynamic_cast<ScenarioScene*>(&scene);
    if (scenario == nullptr)
        return;
    if (available)
        scenario->EnableEventGraphicButton(page);
    else
        scenario->DisableEventGraphicButton();
}

// With no input manager, input counts as available, so the handlers still run.
bool InputAvailable()
{
    const Input::InputManager* input = Input::InputManager::GetInstance();
    return input == nullptr || input->inputAvailable != 0;
}

// Marks the event as used, so later steps of the same handler see InputAvailable false and pass
// nothing on.
void ConsumeInput()
{
    if (Input::InputManager* input = Input::InputManager::GetInstance())
        input->inputAvailable = 0;
}

// The parry sounds are spared when effects are stopped or paused. LoadParrySe runs before each
// read, and with no scene manager an empty static list spares nothing.
const std::vector<std::string>& ParrySe()
{
    static const std::vector<std::string> none;
    SceneManager* scenes = SceneManager::GetInstance();
    if (scenes == nullptr)
        return none;
    scenes->LoadParrySe();
    return scenes->GetParrySe();
}

} // namespace

ScenarioScene::ScenarioScene()
{
    // Transitions release the input lock of the scenario's current window;
    // the camera tag and the push effect move the scenario's camera; the
    // event-picture tags show and withdraw its button.
    Effects::ExchangeEffect::SetTextBoxLocator(&CurrentTextBoxOf);
    Scenario::CameraCommand::SetCameraLocator(&MovableCameraOfScene);
    Effects::ScaleShakeEffect::SetCameraLocator(&MovableCameraOf);
    Scenario::EventGraphicCommand::SetButtonSwitch(&SwitchEventGraphicButton);
}

ScenarioScene::~ScenarioScene()
{
    // Clears the participant only if it is still this scene, so a newer participant is left in
    // place.
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance(); saves != nullptr && saves->GetParticipant() == this)
        saves->SetParticipant(nullptr);
}

void ScenarioScene::Initialize()
{
    // The scene's own state is reset before anything is created: the camera, BGM, achievements and
    // the event-picture list of the play data.
    Scene::Initialize();
    m_movableCamera.Reset();
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->ReleaseType(Audio::Bgm);
    if (GameData::AchievementManager* achievements = GameData::AchievementManager::GetInstance())
        achievements->Clear();
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->eventGraphic.clear();
    // Set before CreateTextBoxes, which points every window's source at the conductor.
    m_conductor.scene = this;
    CreateTextBoxes();
    currentTextBoxName = "dialogue";
    // The name stays "dialogue" even when that window is missing; GetCurrentTextBox then returns
    // null and every window action is skipped.
    if (m_textBoxes.count(currentTextBoxName) == 0)
        Debug::DebugManager::Log("scenario scene: the TextBox settings have no \"dialogue\" window\n");
    m_tipsBox.Initialize();
    if (Objects::TextBox* box = GetCurrentTextBox())
        SetUpJumpButton(*box);
    LoadEventGraphicButtons();
    pendingButton.clear();
    m_decidingUpdates = 0;
    // The script wants the window shown from the start, so the player can show it again after
    // hiding it.
    scriptTextBoxFlag = 1;
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance())
        saves->SetParticipant(this);
}

void ScenarioScene::CreateTextBoxes()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr)
        return;
    // Windows are made in settings order. An entry whose name already exists is skipped, so the
    // first one wins, and so is one for which ChooseTextBox makes no window.
    for (const Setting::TextBoxItem& item : settings->TextBox.TextBox) {
        TextBoxChoice choice = ChooseTextBox(item.Type);
        if (choice.box == nullptr || m_textBoxes.count(choice.name) != 0)
            continue;
        // Name, source and slide mode are set before Create builds the window from the entry's
        // object and icon files.
        choice.box->name = choice.name;
        choice.box->source = &m_conductor;
        choice.box->slideMode = item.IsSlide;
        choice.box->Create(item.Object, item.IconFile);
        m_textBoxes.emplace(choice.name, std::move(choice.box));
    }
}

ScenarioScene::TextBoxChoice ScenarioScene::ChooseTextBox(const std::string& type)
{
    // An empty choice has a null box, which CreateTextBoxes skips; overriders can make other
    // window types.
    if (type == "history")
        return {};
    return {std::make_unique<Objects::TextBox>(), type};
}

void ScenarioScene::DeleteTextBoxes()
{
    // Each window is finalised before clear destroys it.
    for (auto& [name, box] : m_textBoxes)
        box->Finalize();
    m_textBoxes.clear();
}

Objects::TextBox* ScenarioScene::GetCurrentTextBox() const { return FindTextBox(currentTextBoxName); }

Objects::TextBox* ScenarioScene::FindTextBox(const std::string& name) const
{
    const auto it = m_textBoxes.find(name);
    return it != m_textBoxes.end() ? it->second.get() : nullptr;
}

void ScenarioScene::ClearCaseItems() { caseItems.clear(); }

void ScenarioScene::SetUpJumpButton(Objects::TextBox& box) const
{
    Controls::Button* jump = box.FindButton("tbU_JUMP");
    if (jump == nullptr)
        return;
    const Variable::PlayData* play = Variable::PlayData::GetInstance();
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    // A jump lock of 1 always disables the button; otherwise the preference's jump mode decides,
    // and without preferences the button is enabled.
    if (play != nullptr && play->jumpLock == 1)
        jump->enabled = 0;
    else
        jump->enabled = preference != nullptr ? preference->jumpmode : 1;
}

void ScenarioScene::Finalize()
{
    // Clearing the pending button first keeps a late toolbar action off a scene that is being torn
    // down.
    pendingButton.clear();
    m_conductor.Close();
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->StopSeExcept(ParrySe());
    ClearCaseItems();
    DeleteTextBoxes();
    m_eventGraphicButtons.Finalize();
    m_tipsBox.Finalize();
    // The backlog's return points belong to this run of the scenario.
    if (IO::SaveManager* saves = IO::SaveManager::GetInstance()) {
        if (IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance())
            saves->DeleteHistory(databases->GetHistoryDataBase());
        saves->SetNextHistoryId(IO::SaveManager::kFirstHistoryId);
        if (saves->GetParticipant() == this)
            saves->SetParticipant(nullptr);
    }
    // This scene's effects, not the current scene's: after a switch the
    // current scene is already the next one.
    if (Effects::EffectManager* effects = Effects::EffectManager::GetInstance())
        effects->ClearAll(this);
    Objects::ObjectManager& objects = GetObjectManager();
    objects.ProcessDeletions();
    objects.ReleaseAll();
    objects.Clear();
    // The held pictures are released only after the objects are gone.
    m_pictureHold.Release();
    GetLayout().Finalize();
}

bool ScenarioScene::OutsideChoiceAndScene() const
{
    return m_conductor.stateId != kSelectState && m_conductor.stateId != kSceneWaitState;
}

void ScenarioScene::Update()
{
    // Indicators are reset only in normal or jump mode, and never while a choice or a child scene
    // is being waited for.
    if (OutsideChoiceAndScene() &&
        (m_conductor.playMode == Scenario::PlayNormal || m_conductor.playMode == Scenario::PlayJump))
        ResetPlayModeIndicators();
    GetObjectManager().Update();
    m_tipsBox.Update();
    if (m_eventGraphicButtons.visible == 1)
        m_eventGraphicButtons.Update();
    if (Objects::TextBox* box = GetCurrentTextBox())
        box->Update();

    // A click animation whose layout stopped being updated (the window was
    // hidden during the zoom) never completes: it must not hold every later
    // click.
    if (pendingButton == kDeciding) {
        // Counts only consecutive updates spent deciding. At 60 the click is dropped, and any
        // other pending value resets the count to 0.
        if (++m_decidingUpdates >= kDecidingLimit) {
            Debug::DebugManager::LogF("scenario scene: a toolbar click did not complete in %d updates; dropped\n",
                                      kDecidingLimit);
            pendingButton.clear();
            m_decidingUpdates = 0;
        }
    } else {
        m_decidingUpdates = 0;
    }
    // A real button name is carried out on every update for as long as it stays pending.
    if (!pendingButton.empty() && pendingButton != kDeciding)
        OnToolbarButton(pendingButton);

    // The save loader names the window of the saved page here.
    if (Variable::PlayData* play = Variable::PlayData::GetInstance()) {
        std::string& handed = play->stringValues[Variable::PlayData::kTextBoxName];
        // An unknown window name is logged and ignored, which leaves the current window unchanged.
        if (!handed.empty() && handed != currentTextBoxName) {
            if (FindTextBox(handed) != nullptr)
                currentTextBoxName = handed;
            else
                Debug::DebugManager::LogF("scenario scene: no window \"%s\"; the current window stays\n",
                                          handed.c_str());
        }
        // The handed name is cleared on every update, accepted or not, so a bad name is logged
        // once.
        handed.clear();
    }
    // The conductor runs after the objects and the window have updated. The camera's pan and zoom
    // follow it, so what it changes this update takes effect before drawing.
    m_conductor.UpdateState();
    m_movableCamera.UpdatePan();
    m_movableCamera.UpdateZoom();
    if (GameData::AchievementManager* achievements = GameData::AchievementManager::GetInstance())
        achievements->Update();
}

void ScenarioScene::DrawLayer(int layer)
{
    // Collected into a list first, then only objects whose visible is 1 are drawn.
    std::vector<Objects::Object*> objects;
    GetObjectManager().GetLayerObjects(layer, objects);
    for (Objects::Object* object : objects)
        if (object->visible == 1)
            object->Draw();
}

void ScenarioScene::DrawScene()
{
    // Pan and zoom move the picture layers; the UI layer, the window, the
    // choices, the popup, layer 24 and the indicators stay where they are.
    ApplyCamera(&m_movableCamera);
    // Lower picture layers with the movable camera, then the UI layer, window, buttons, state
    // overlay and popup with the fixed camera. Then the upper layers move again and layer 24, the
    // mode indicator and achievements are drawn fixed.
    GetObjectManager().DrawLower();
    ApplyCamera(&GetCamera());
    DrawLayer(kUiLayer);
    if (Objects::TextBox* box = GetCurrentTextBox())
        box->Draw();
    if (m_eventGraphicButtons.visible == 1)
        m_eventGraphicButtons.Draw();
    // The current conductor state draws over the window and buttons and under the popup.
    if (Scenario::IScenarioState* state = m_conductor.FindState(m_conductor.stateId))
        state->Draw(*this);
    m_tipsBox.Draw();
    ApplyCamera(&m_movableCamera);
    GetObjectManager().DrawUpper();
    ApplyCamera(&GetCamera());
    DrawLayer(kTopLayer);
    m_conductor.DrawModeIndicator();
    if (GameData::AchievementManager* achievements = GameData::AchievementManager::GetInstance())
        achievements->Draw();
}

void ScenarioScene::OnDeactivate()
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds == nullptr)
        return;
    // Voices and every effect but the parry sounds are paused while another scene is in front.
    sounds->PauseType(Audio::Voice);
    sounds->PauseSeExcept(ParrySe());
}

void ScenarioScene::OnActivate()
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance()) {
        // Voices and effects paused by OnDeactivate are resumed.
        sounds->PlayType(Audio::Voice, false);
        sounds->ResumeSe();
    }
    // In the scenario the player's switches per character apply.
    if (Variable::Preference* preference = Variable::Preference::GetInstance())
        preference->allvoices = 0;
    const Variable::PlayData* play = Variable::PlayData::GetInstance();
    // The conductor takes the condition result from the play data, so one set by the scene that
    // was in front is seen.
    if (play != nullptr)
        m_conductor.ifResultFlag = play->ifResult;
    if (Objects::TextBox* box = GetCurrentTextBox())
        SetUpJumpButton(*box);
    // The buttons belong to the scene, not to a window: they follow the play
    // data with or without one.
    const bool shown = play != nullptr && !play->eventGraphic.empty();
    m_eventGraphicButtons.visible = shown ? 1 : 0;
    if (shown) {
        m_eventGraphicButtons.alpha = 255;
        eventGraphicPage = play->eventGraphicPage;
    }
}

// ---- Input

void ScenarioScene::ForwardToEventGraphicButtons(void (Input::IMouseListener::*handler)(const Utility::Point*),
                                                 const Utility::Point* cursor)
{
    // Hidden buttons get nothing. The pointer to member calls the same mouse handler on every
    // child that is a Button.
    if (m_eventGraphicButtons.visible != 1)
        return;
    for (Objects::Object* child : m_eventGraphicButtons.GetChildren())
        if (auto* button = dynamic_cast<Controls::Button*>(child))
            (button->*handler)(cursor);
}

bool ScenarioScene::SwallowReleaseOfModeEnd(int button)
{
    // Only the release of the button whose press ended the mode is swallowed. Resetting to -1
    // swallows it once.
    if (m_modeEndingButton != button)
        return false;
    m_modeEndingButton = -1;
    ConsumeInput();
    return true;
}

void ScenarioScene::OnLeftButtonDown(const Utility::Point* cursor)
{
    // A new press forgets any earlier mode-ending press whose release never came.
    m_modeEndingButton = -1;
    if (IsPopupOpen() || m_conductor.playMode == Scenario::PlayJump)
        return;
    // StopAutoSkip consumes the input, so the conductor does not also take this press as a click.
    if (StopAutoSkip())
        m_modeEndingButton = kLeftButton;
    if (!InputAvailable())
        return;
    m_conductor.OnLeftButtonDown(*cursor);
    ForwardToEventGraphicButtons(&Input::IMouseListener::OnLeftButtonDown, cursor);
}

void ScenarioScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (SwallowReleaseOfModeEnd(kLeftButton) || m_conductor.playMode == Scenario::PlayJump)
        return;
    // Closing the popup consumes the release. A click that opens a tip or shows the window
    // likewise goes no further, so none of them advances the page.
    if (IsPopupOpen()) {
        m_tipsBox.Close();
        ConsumeInput();
    }
    if (InputAvailable() && GetCurrentTextBox() != nullptr)
        OpenTipsAt(*cursor);
    if (InputAvailable() && GetCurrentTextBox() != nullptr)
        ShowTextBox();
    if (!InputAvailable())
        return;
    m_conductor.OnLeftButtonUp(*cursor);
    ForwardToEventGraphicButtons(&Input::IMouseListener::OnLeftButtonUp, cursor);
}

void ScenarioScene::OnRightButtonDown(const Utility::Point* cursor)
{
    m_modeEndingButton = -1;
    if (IsPopupOpen()) {
        m_tipsBox.Close();
        ConsumeInput();
    }
    if (m_conductor.playMode == Scenario::PlayJump || !InputAvailable())
        return;
    // In normal mode there is no auto or skip to stop, so the press goes straight to the window
    // toggle.
    if (m_conductor.playMode != Scenario::PlayNormal && StopAutoSkip())
        m_modeEndingButton = kRightButton;
    if (!InputAvailable())
        return;
    ToggleTextBox();
    m_conductor.OnRightButtonDown(*cursor);
}

void ScenarioScene::OnRightButtonUp(const Utility::Point* cursor)
{
    if (SwallowReleaseOfModeEnd(kRightButton) || IsPopupOpen())
        return;
    // While the script wants the window, a right release in any window but "monologue" or
    // "history" only hides it; the conductor does not see it.
    if (scriptTextBoxFlag == 1 && currentTextBoxName != "monologue" && currentTextBoxName != "history") {
        HideTextBox();
        return;
    }
    m_conductor.OnRightButtonUp(*cursor);
}

void ScenarioScene::OnWheel(int delta)
{
    if (IsPopupOpen()) {
        m_tipsBox.Close();
        ConsumeInput();
    }
    // The wheel closes the popup but passes nothing on while the popup consumed the input.
    if (InputAvailable())
        m_conductor.OnWheel(delta);
}

void ScenarioScene::OnMouseMove(const Utility::Point* cursor)
{
    // In jump mode and with the popup open, movement reaches neither the conductor nor the
    // buttons.
    if (IsPopupOpen() || m_conductor.playMode == Scenario::PlayJump)
        return;
    m_conductor.OnMouseMove(*cursor);
    ForwardToEventGraphicButtons(&Input::IMouseListener::OnMouseMove, cursor);
}

void ScenarioScene::OnKeyDown(int key)
{
    if (IsPopupOpen()) {
        m_tipsBox.Close();
        ConsumeInput();
    }
    // Any key ends auto or skip; the result is ignored, so the key may still reach the conductor.
    StopAutoSkip();
    if (InputAvailable())
        m_conductor.OnKeyDown(key);
}

void ScenarioScene::OnKeyUp(int key)
{
    // Key releases are passed only while no popup is open, even if the matching press closed one.
    if (!IsPopupOpen())
        m_conductor.OnKeyUp(key);
}

void ScenarioScene::OpenTipsAt(const Utility::Point& point)
{
    const Objects::TextBox* box = GetCurrentTextBox();
    if (box == nullptr || !InputAvailable())
        return;
    // The input is consumed only when the point is over a glossary area.
    if (const Objects::TipsArea* area = box->TipsAreaAt(point)) {
        m_tipsBox.Open(area->key);
        ConsumeInput();
    }
}

// ---- The window

void ScenarioScene::ShowTextBox()
{
    Objects::TextBox* box = GetCurrentTextBox();
    // Only a hidden, unlocked, visible window is reopened, and only when the script wants it
    // shown; the event-picture buttons reappear with it.
    if (box == nullptr || scriptTextBoxFlag != 1 || box->locked != 0 || box->visible != 1 || !InputAvailable() ||
        box->state != Objects::TextBoxHidden)
        return;
    box->SetState(Objects::TextBoxOpening);
    m_eventGraphicButtons.visible = 1;
    ConsumeInput();
}

void ScenarioScene::ToggleTextBox()
{
    Objects::TextBox* box = GetCurrentTextBox();
    if (box == nullptr || box->locked != 0 || box->visible != 1)
        return;
    // A window that is opening or closing keeps its state. Unlike ShowTextBox, no input check or
    // consumption happens here.
    if (box->state == Objects::TextBoxShown) {
        box->SetState(Objects::TextBoxClosing);
        m_eventGraphicButtons.visible = 0;
    } else if (box->state == Objects::TextBoxHidden) {
        box->SetState(Objects::TextBoxOpening);
        m_eventGraphicButtons.visible = 1;
    }
}

void ScenarioScene::HideTextBox()
{
    Objects::TextBox* box = GetCurrentTextBox();
    // Unlike the toggle, hiding leaves the event-picture buttons as they are.
    if (box == nullptr || box->locked != 0 || box->visible != 1 || box->state != Objects::TextBoxShown)
        return;
    box->SetState(Objects::TextBoxClosing);
}

// ---- Loading a save

void ScenarioScene::PrepareLoad()
{
    // State id 0 is treated as no state to leave; any other known state is left before the id is
    // reset.
    if (m_conductor.stateId != 0) {
        if (Scenario::IScenarioState* state = m_conductor.FindState(m_conductor.stateId))
            state->Leave(*this);
    }
    m_conductor.stateId = 0;
    for (auto& [name, box] : m_textBoxes)
        box->Reset();
    m_conductor.restartFlag = 0;
    m_conductor.playMode = Scenario::PlayNormal;
    // Auto and skip buttons are unchecked to match the normal mode set above.
    SetAutoSkipButtons(false, false);
}

void ScenarioScene::ClearObjects()
{
    // The pictures stay loaded until the rebuilt page has taken them again.
    m_pictureHold.Take(GetObjectManager());
    // The effects go through their manager first, so that none stays its
    // current transition once the layers delete it.
    if (Effects::EffectManager* effects = Effects::EffectManager::GetInstance())
        effects->ClearAll(this);
    // The layers are cleared after the effects so that no effect is left pointing at a deleted
    // object.
    GetObjectManager().Clear();
}

void ScenarioScene::ClearBacklog()
{
    if (Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance())
        history->Clear();
}

bool ScenarioScene::SaveDelayedCommands(SQLite::Connection& connection, int id)
{
    return m_conductor.GetExecutor().Save(connection, id);
}

bool ScenarioScene::SaveObjects(SQLite::Connection& connection, int id)
{
    return Scenario::PlayStateObjects::SaveObjects(connection, id, GetObjectManager());
}

void ScenarioScene::LoadDelayedCommands(SQLite::Connection& connection, int id)
{
    m_conductor.GetExecutor().Load(connection, id);
}

void ScenarioScene::LoadObjects(SQLite::Connection& connection, int id)
{
    Scenario::PlayStateObjects::LoadObjects(connection, id, GetObjectManager());
}

void ScenarioScene::LoadEffects(SQLite::Connection& connection, int id)
{
    Scenario::SetCommand::DeserializeEffects(connection, id, *this);
}

bool ScenarioScene::ReadLinesBefore(const std::string& scriptFile, std::int32_t line, bool& voiceBefore,
                                    bool& pastEnd) const
{
    IO::StdioFileMediator source;
    // Opened the same way the parser opens it, so the line counts agree.
    if (!Scenario::ScenarioParser::OpenScriptFile(scriptFile, source)) {
        Scenario::ScenarioParser::LogOpenFailure(scriptFile);
        return false;
    }
    std::string text;
    std::int32_t read = 0;
    while (read < line && source.ReadString(text))
        ++read;
    pastEnd = read < line;
    // The last line counts as a voice only when it begins with "<voice". A file that ended early
    // never sets it.
    voiceBefore = !pastEnd && text.rfind("<voice", 0) == 0;
    source.Close();
    return true;
}

bool ScenarioScene::CanResume(const std::string& scriptFile) const
{
    return Scenario::ScenarioParser::CanOpen(scriptFile);
}

bool ScenarioScene::ResumeFromPlayData()
{
    // The camera is reset and applied at once so the resumed page starts unpanned and unzoomed.
    m_movableCamera.Reset();
    m_movableCamera.UpdatePan();
    m_movableCamera.UpdateZoom();
    Variable::PlayData* play = Variable::PlayData::GetInstance();
    if (play == nullptr) {
        m_pictureHold.Release();
        return false;
    }
    if (play->scriptLine < 0) {
        Debug::DebugManager::LogF("scenario resume: line %d of %s read as 0\n", play->scriptLine,
                                  play->scriptFile.c_str());
        play->scriptLine = 0;
    }
    if (play->scriptLine > 0) {
        bool voiceBefore = false;
        bool pastEnd = false;
        if (ReadLinesBefore(play->scriptFile, play->scriptLine, voiceBefore, pastEnd)) {
            if (pastEnd)
                Debug::DebugManager::LogF("scenario resume: line %d is past the end of %s\n", play->scriptLine,
                                          play->scriptFile.c_str());
            // The voice of the resumed page plays again.
            if (voiceBefore)
                --play->scriptLine;
        }
    }
    // Opens the script at the line on the main thread and starts the worker
    // on the next chunk; a script that does not open leaves it stopped.
    const bool opened = m_conductor.JumpToLine(play->scriptFile, play->scriptLine);
    if (!opened)
        Debug::DebugManager::LogF("scenario resume: %s does not open; the scenario stays stopped\n",
                                  play->scriptFile.c_str());
    // Released whether or not the script opened, after JumpToLine has had the chance to take the
    // pictures again.
    m_pictureHold.Release();
    return opened;
}

// ---- Event-picture buttons

void ScenarioScene::LoadEventGraphicButtons()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // With no settings the name is empty, which is logged like a failed load; the loop then finds
    // whatever children the layout has.
    const std::string name = settings != nullptr ? settings->System.CgClick : std::string();
    if (name.empty() || !m_eventGraphicButtons.Load(name))
        Debug::DebugManager::LogF("scenario scene: event-picture buttons not loaded(%s)\n", name.c_str());
    for (Objects::Object* child : m_eventGraphicButtons.GetChildren()) {
        auto* button = dynamic_cast<Controls::Button*>(child);
        if (button == nullptr)
            continue;
        // Every button gets the zoom effect, and both handlers go to this scene, which carries out
        // the click later in Update.
        button->effect = Controls::Button::ZoomEffect;
        button->SetEventHandler(Controls::ClickStarted, Controls::Bind(this, &ScenarioScene::OnEventGraphicButtonPressed));
        button->SetEventHandler(Controls::Click, Controls::Bind(this, &ScenarioScene::OnEventGraphicButtonClicked));
    }
    // Hidden until OnActivate or EventGraphicCommand shows them.
    m_eventGraphicButtons.visible = 0;
}

void ScenarioScene::OnEventGraphicButtonPressed(Controls::Control* /*sender*/)
{
    // A press on hidden buttons starts nothing.
    if (m_eventGraphicButtons.visible == 1)
        pendingButton = kDeciding;
}

void ScenarioScene::OnEventGraphicButtonClicked(Controls::Control* /*sender*/)
{
    // The button name is taken only from the deciding state, so a click after the 60-update drop
    // is ignored.
    if (m_eventGraphicButtons.visible == 1 && pendingButton == kDeciding)
        pendingButton = kEventGraphicButton;
}

void ScenarioScene::EnableEventGraphicButton(std::int32_t page)
{
    m_eventGraphicButtons.visible = 1;
    m_eventGraphicButtons.alpha = 255;
    eventGraphicPage = page;
    // Kept in the play data too, so OnActivate restores the page after a menu screen.
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->eventGraphicPage = page;
}

} // namespace Scenes
