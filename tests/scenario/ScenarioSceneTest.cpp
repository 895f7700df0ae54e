/*
 * Drives a scenario scene through a test rig and checks how mouse, wheel and key events are shared
 * between the page's click wait, the message window, the toolbar and the popup. It also checks how
 * the camera, layers, sounds, event-picture buttons, saving, loading and leaving behave. The
 * fixture builds the rig with stub scenes for the title and word screens and sets a fast letter
 * source for the length of each test. Most tests first call WaitOnPage, so the conductor sits in
 * state 5 with a full page shown, then set scene fields directly and advance frames through the
 * rig. The save, load and resume tests work through the save database and the script file and line
 * held in the play data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "effects/Effect.h"
#include "effects/catalogue/ScaleShakeEffect.h"
#include "effects/EffectManager.h"
#include "effects/transitions/ExchangeEffect.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/MovableCamera.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/BoardObject.h"
#include "objects/ObjectManager.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScenarioState.h"
#include "scenario/commands/EventGraphicCommand.h"
#include "scenario/commands/SetCommand.h"
#include "scene/SceneManager.h"
#include "tests/support/rigs/ScenarioRig.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Rig = Testing::ScenarioRig;

// The scene the scenario is left for, and the screen it opens over itself.
class StubScene : public Scenes::Scene {};
// Factory handed to the rig for both scene names the scenario can open; each call makes a new
// empty scene, so the title reached by leaving and the word screen opened from the toolbar are
// both plain stubs.
Scenes::Scene* NewStub() { return new StubScene(); }

using Testing::Play;
using Testing::Preference;
// Shorthand for the input manager singleton, whose inputAvailable flag the routing test sets
// before each event and reads afterwards.
Input::InputManager& Input() { return *Input::InputManager::GetInstance(); }

class ScenarioSceneTest : public ::testing::Test {
protected:
    // The same stub factory is registered under both scene names.
    ScenarioSceneTest() : rig({{"TitleScene", &NewStub}, {"WordScene", &NewStub}}) {}
    void SetUp() override
    {
        // A rig that failed to set up stops the test before anything touches the scene.
        ASSERT_TRUE(rig.Ok());
        // Letter timing comes from the rig's FastLetters source during the test; TearDown sets it
        // back to null so the setting does not carry into other tests.
        Objects::Text::SetMessageSpeedSource(&Testing::ScenarioRig::FastLetters);
    }
    void TearDown() override { Objects::Text::SetMessageSpeedSource(nullptr); }

    Scenes::ScenarioScene& Scene() { return rig.Scene(); }
    Scenario::ScenarioConductor& Conductor() { return rig.Conductor(); }
    // A page of the test commands waiting in state 5, its letters shown.
    void WaitOnPage()
    {
        // Writes a script named page and starts it; one frame runs its opening commands up to the
        // page's click wait.
        rig.WritePages("page", 8);
        rig.Start("page");
        rig.Frame();
        ASSERT_EQ(Conductor().stateId, 5);
        // The page is fully revealed before any test acts on it.
        rig.Box()->body.RevealAll();
    }
    // Reads how many clicks the page's wait has recorded; the cast relies on state 5 being a
    // ClickWaitState.
    int Click() { return static_cast<Scenario::ClickWaitState*>(Conductor().FindState(5))->click; }
    // A board of one colour on a layer of the scene.
    Objects::BoardObject* PlaceBoard(int layer, int x, int y, uint32_t colour)
    {
        // A 64 by 64 board with all four corner colours equal is one flat colour, and alpha 255
        // keeps it opaque, so a frame shows that exact colour. For example, a board at (400, 100)
        // covers 400 to 463 by 100 to 163, which makes (432, 132) its middle.
        auto* object = new Objects::BoardObject();
        object->AdoptBoard(Drawing::TextureBoardManager::GetInstance()->CreateBoard(64, 64, 0));
        object->colorLeftTop = object->colorLeftBottom = object->colorRightTop = object->colorRightBottom = colour;
        object->alpha = 255;
        object->x = static_cast<float>(x);
        object->y = static_cast<float>(y);
        // The scene's object manager takes the board onto the given layer index.
        Scene().GetObjectManager().Add(object, layer);
        return object;
    }
    // Draws one frame, then reads the screen's render target back as a picture for pixel checks.
    Testing::Picture Frame()
    {
        rig.DrawFrame();
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    }

    Rig rig;
};

// Each event in a play mode and state, with the popup open or not and the
// input already consumed or not: what reaches the wait, the window and the mode.
// A click is a press and its release through the window, read by the frames
// until any toolbar click it started has been carried out.
TEST_F(ScenarioSceneTest, InputRouting)
{
    // LeftClick and RightClick go through the rig as a real click followed by frames; the other
    // events call the scene's handlers directly.
    enum Event { LeftDown, LeftUp, RightDown, RightUp, Wheel, KeyDown, LeftClick, RightClick };
    struct Case {
        const char* title;
        Event event;
        int mode;
        int state;
        bool popup;
        bool consumed;
        int click;     // what the page's wait recorded
        int modeAfter;
        int boxAfter;  // the window's state
        bool popupAfter;
        // The toolbar button the event falls on, and whether it is enabled;
        // none: the middle of the page.
        const char* button = nullptr;
        int enabled = 1;
    };
    using namespace Scenario;
    // The window states that boxAfter is compared against.
    const int shown = Objects::TextBoxShown, closing = Objects::TextBoxClosing;
    // In the rows, state 5 is the page's wait, and the titles call state 4 a choice and state 8 a
    // child scene. The order matters only for the last row, which can move the page on.
    const std::vector<Case> cases = {
        {"left release", LeftUp, PlayNormal, 5, false, false, 1, PlayNormal, shown, false},
        {"left release closes the popup only", LeftUp, PlayNormal, 5, true, false, 0, PlayNormal, shown, false},
        {"left release after another handler", LeftUp, PlayNormal, 5, false, true, 0, PlayNormal, shown, false},
        {"left release in Jump", LeftUp, PlayJump, 5, false, false, 0, PlayJump, shown, false},
        {"left press ends Auto and nothing else", LeftDown, PlayAuto, 5, false, false, 0, PlayNormal, shown, false},
        {"left press ends SkipRead", LeftDown, PlaySkipRead, 5, false, false, 0, PlayNormal, shown, false},
        {"left press keeps Auto in a choice", LeftDown, PlayAuto, 4, false, false, 0, PlayAuto, shown, false},
        {"left press keeps Auto under a child scene", LeftDown, PlayAuto, 8, false, false, 0, PlayAuto, shown, false},
        {"left press with the popup open", LeftDown, PlayAuto, 5, true, false, 0, PlayAuto, shown, true},
        {"right press hides the window", RightDown, PlayNormal, 5, false, false, 0, PlayNormal, closing, false},
        {"right press ends Auto, window stays", RightDown, PlayAuto, 5, false, false, 0, PlayNormal, shown, false},
        {"right press in a choice keeps Auto, hides", RightDown, PlayAuto, 4, false, false, 0, PlayAuto, closing, false},
        {"right press closes the popup only", RightDown, PlayNormal, 5, true, false, 0, PlayNormal, shown, false},
        {"right press in Jump", RightDown, PlayJump, 5, false, false, 0, PlayJump, shown, false},
        {"right press after another handler", RightDown, PlayNormal, 5, false, true, 0, PlayNormal, shown, false},
        {"right release hides the window", RightUp, PlayNormal, 5, false, false, 0, PlayNormal, closing, false},
        {"right release in Jump still acts", RightUp, PlayJump, 5, false, false, 0, PlayJump, closing, false},
        {"right release with the popup open", RightUp, PlayNormal, 5, true, false, 0, PlayNormal, shown, true},
        {"wheel", Wheel, PlayNormal, 5, false, false, 1, PlayNormal, shown, false},
        {"wheel in Jump", Wheel, PlayJump, 5, false, false, 1, PlayJump, shown, false},
        {"wheel closes the popup only", Wheel, PlayNormal, 5, true, false, 0, PlayNormal, shown, false},
        {"Enter", KeyDown, PlayNormal, 5, false, false, 1, PlayNormal, shown, false},
        {"Enter in Jump", KeyDown, PlayJump, 5, false, false, 1, PlayJump, shown, false},
        {"Enter ends SkipAll and nothing else", KeyDown, PlaySkipAll, 5, false, false, 0, PlayNormal, shown, false},
        {"Enter in a choice keeps Auto", KeyDown, PlayAuto, 4, false, false, 0, PlayAuto, shown, false},
        {"Enter closes the popup only", KeyDown, PlayNormal, 5, true, false, 0, PlayNormal, shown, false},
        {"left release on a toolbar button is the button's", LeftUp, PlayNormal, 5, false, false, 0, PlayNormal, shown,
         false, "tbU_QLOAD", 1},
        {"left release on a greyed toolbar button is lost", LeftUp, PlayNormal, 5, false, false, 0, PlayNormal, shown,
         false, "tbU_QLOAD", 0},
        {"AUTO clicked in Auto returns to Normal", LeftClick, PlayAuto, 5, false, false, 0, PlayNormal, shown, false,
         "tbU_AUTO"},
        {"SKIP clicked in SkipRead returns to Normal", LeftClick, PlaySkipRead, 5, false, false, 0, PlayNormal, shown,
         false, "tbU_SKIP"},
        {"SKIP clicked in SkipAll returns to Normal", LeftClick, PlaySkipAll, 5, false, false, 0, PlayNormal, shown,
         false, "tbU_SKIP"},
        {"a click on the page ends Auto and keeps the page", LeftClick, PlayAuto, 5, false, false, 0, PlayNormal, shown,
         false},
        {"a right click ends Auto and keeps the window", RightClick, PlayAuto, 5, false, false, 0, PlayNormal, shown,
         false},
        // Last: the page may move on in Auto.
        {"AUTO clicked in Normal starts Auto", LeftClick, PlayNormal, 5, false, false, 0, PlayAuto, shown, false,
         "tbU_AUTO"},
    };
    WaitOnPage();
    // The wait is looked up once; each case zeroes its counter.
    auto* wait = static_cast<Scenario::ClickWaitState*>(Conductor().FindState(5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Objects::TextBox* box = rig.Box();
        // Each case starts from a shown window, whatever the previous case left.
        box->ShowImmediately();
        // The middle of the page, away from the toolbar buttons.
        Utility::Point point{512, 200};
        Controls::Button* button = c.button != nullptr ? box->FindButton(c.button) : nullptr;
        if (c.button != nullptr) {
            ASSERT_NE(button, nullptr);
            button->enabled = c.enabled;
            // The event lands on the button's centre; for example, a button at x 900 with width 40
            // is hit at x 920.
            point = {static_cast<int>(button->x) + button->width / 2, static_cast<int>(button->y) + button->height / 2};
        }
        // Every field the routing reads is reset per case: the window lock, the click count, the
        // mode, the state, the popup and whether input is already taken.
        box->locked = 0;
        wait->click = 0;
        Conductor().playMode = c.mode;
        Conductor().stateId = c.state;
        Scene().GetTipsBox().state = c.popup ? Objects::TipsBox::Shown : Objects::TipsBox::Hidden;
        // A consumed case clears inputAvailable, as if an earlier handler had taken the event.
        Input().inputAvailable = c.consumed ? 0 : 1;
        // The page's script line is kept so a window click can be shown to leave the page where it
        // was.
        const int line = box->pageScriptLine;
        const bool windowClick = c.event == LeftClick || c.event == RightClick;
        switch (c.event) {
        case LeftDown: Scene().OnLeftButtonDown(&point); break;
        case LeftUp: Scene().OnLeftButtonUp(&point); break;
        case RightDown: Scene().OnRightButtonDown(&point); break;
        case RightUp: Scene().OnRightButtonUp(&point); break;
        case Wheel: Scene().OnWheel(-120); break;
        case KeyDown: Scene().OnKeyDown(Input::DIK_RETURN); break;
        case LeftClick:
        case RightClick:
            // Two frames let the click be read. The rig then runs frames until any toolbar click
            // it started has cleared the pending name, within the button's zoom frames plus two.
            rig.Click(point.x, point.y, c.event == LeftClick ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
            rig.Frame(2);
            ASSERT_TRUE(rig.FrameUntil([&] { return Scene().pendingButton.empty(); },
                                       Controls::Button::ZoomUpdates + 2));
            break;
        }
        // The window's mode indicators must match the mode after the click. The skip indicator
        // stays hidden because no click case ends in a skip mode.
        if (windowClick) {
            const bool autoAfter = c.modeAfter == PlayAuto;
            EXPECT_EQ(box->windowLayout.FindChild("mode_normal")->visible, autoAfter ? 0 : 1);
            EXPECT_EQ(box->windowLayout.FindChild("mode_auto")->visible, autoAfter ? 1 : 0);
            EXPECT_EQ(box->windowLayout.FindChild("mode_skip")->visible, 0);
            // When Auto starts the page may move on, so the state and line are checked only for
            // the other modes.
            if (!autoAfter) {
                EXPECT_EQ(Conductor().stateId, 5);
                EXPECT_EQ(box->pageScriptLine, line); // the page did not move on
            }
        }
        EXPECT_EQ(wait->click, c.click);
        EXPECT_EQ(Conductor().playMode, c.modeAfter);
        EXPECT_EQ(box->state, c.boxAfter);
        EXPECT_EQ(Scene().GetTipsBox().state == Objects::TipsBox::Shown, c.popupAfter);
        if (button != nullptr) {
            // An enabled button starts its click; a greyed one does nothing.
            if (!windowClick) {
                // Checked only for direct events, because window clicks have already run frames
                // until the pending name was cleared.
                EXPECT_EQ(Scene().pendingButton, c.enabled != 0 ? Scenes::ScenarioScene::kDeciding : "");
            }
            // The button goes back to normal and enabled so the next case finds it as the table
            // assumes.
            Scene().pendingButton.clear();
            button->state = Controls::Normal;
            button->enabled = 1;
        }
        if (c.popup && !c.popupAfter) {
            EXPECT_EQ(Input().inputAvailable, 0); // the popup's close consumed it
    }
    // This line is still inside the loop: each case ends with the conductor back in the page's
    // wait, and the mode is reset once after the loop.
    Conductor().stateId = 5;
        }
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(ScenarioSceneTest, HidingAndShowingTheWindow)
{
    WaitOnPage();
    Objects::TextBox* box = rig.Box();
    // Offering the event-picture buttons for page 2 shows them and records the page in the play
    // data.
    Scene().EnableEventGraphicButton(2);
    EXPECT_EQ(Scene().GetEventGraphicButtons().visible, 1);
    EXPECT_EQ(Play().eventGraphicPage, 2);
    // The page's script line counts how many clicks the page's wait has taken.
    const auto pageLine = [&] { return box->pageScriptLine; };

    // A right click closes the shown window and hides the event-picture
    // buttons; the page's wait does not take it.
    rig.Click(512, 200, SDL_BUTTON_RIGHT);
    // Allows up to 60 frames for the closing window to reach the hidden state.
    ASSERT_TRUE(rig.FrameUntil([&] { return box->state == Objects::TextBoxHidden; }, 60));
    EXPECT_EQ(Scene().GetEventGraphicButtons().visible, 0);
    EXPECT_EQ(pageLine(), 0);

    // A left click on the hidden window shows it again only while the script
    // wants it shown and the window is not locked; otherwise the page takes it.
    Scene().scriptTextBoxFlag = 0;
    box->body.RevealAll();
    rig.Click();
    rig.Frame(4);
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
    EXPECT_EQ(pageLine(), 1);

    Scene().scriptTextBoxFlag = 1;
    box->locked = 1; // the script or a jump closed it
    rig.Click(512, 200, SDL_BUTTON_RIGHT);
    rig.Frame(4);
    box->body.RevealAll();
    rig.Click();
    rig.Frame(4);
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
    EXPECT_EQ(pageLine(), 2);

    box->locked = 0;
    box->body.RevealAll();
    rig.Click();
    rig.Frame(4);
    EXPECT_EQ(box->state, Objects::TextBoxOpening);
    EXPECT_EQ(Scene().GetEventGraphicButtons().visible, 1);
    EXPECT_EQ(pageLine(), 2); // the click was the window's
    EXPECT_EQ(Conductor().stateId, 5);

    // The toolbar's close hides a shown window but never toggles a hidden one.
    ASSERT_TRUE(rig.FrameUntil([&] { return box->state == Objects::TextBoxShown; }, 60));
    // From shown, HideTextBox starts the close; after HideImmediately, a second call leaves the
    // window hidden rather than reopening it.
    Scene().HideTextBox();
    EXPECT_EQ(box->state, Objects::TextBoxClosing);
    box->HideImmediately();
    Scene().HideTextBox();
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
}

// The tags and effects that act on the scene's camera and event-picture
// button reach this scene's own.
TEST_F(ScenarioSceneTest, TheCameraTagThePushAndTheEventTagsActOnThisScene)
{
    Drawing::MovableCamera& camera = Scene().GetMovableCamera();
    // A zoom tag to scale 1.5 at speed 4, followed by a page break.
    rig.WriteScript("camera", {"<camera action=\"zoom\" scale=\"1.5\" speed=\"4\"><t_pb>"});
    rig.Start("camera");
    rig.Frame();
    // The first frame sets the target; six more frames are enough for the zoom itself to arrive at
    // 1.5.
    EXPECT_FLOAT_EQ(camera.GetZoomTarget(), 1.5f);
    rig.Frame(6);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.5f);
    // Closing the conductor leaves the camera as the script left it, with no further commands
    // running.
    Conductor().Close();

    // The push leans the camera in and comes back to where the script left it.
    Effects::EffectManager& effects = *Effects::EffectManager::GetInstance();
    // The shake effect is bound to this scene and added to its layer. The next frame raises the
    // zoom target above the script's 1.5, and after 60 frames the zoom is back at 1.5.
    Effects::Effect* push = effects.CreateEffect(Effects::ScaleShakeEffect::RegisteredName, "fast", "", &Scene());
    ASSERT_NE(push, nullptr);
    ASSERT_TRUE(Effects::Effect::AddToLayer(push));
    rig.Frame();
    EXPECT_GT(camera.GetZoomTarget(), 1.5f);
    rig.Frame(60);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.5f);

    // An event page with spots offers the button, its end withdraws it.
    Play().eventGraphicPage = 0;
    rig.WriteScript("event", {"<eventgraphic name=\"ev01\"><eventgraphicend><t_pb>"});
    rig.Start("event");
    // Calls the command's button switch as the tag would, turning the buttons on for page 3 in
    // both the scene and the play data.
    Scenario::EventGraphicCommand::GetButtonSwitch()(Scene(), true, 3);
    EXPECT_EQ(Scene().eventGraphicPage, 3);
    EXPECT_EQ(Play().eventGraphicPage, 3);
    // This frame runs the end tag, which withdraws the buttons and sets the scene's page back to
    // 0; the log must hold no message mentioning eventgraphic.
    rig.Frame();
    EXPECT_EQ(Scene().eventGraphicPage, 0);
    EXPECT_FALSE(rig.log.Contains("eventgraphic"));
}

TEST_F(ScenarioSceneTest, APanMovesThePictureLayersOnly)
{
    WaitOnPage();
    // Opaque ARGB colours; Rgb reads pixels without alpha, so each expected value is masked with
    // 0xFFFFFF.
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
    // Red goes on layer 0 at x 400, green on layer 20 at x 100 and blue on layer 24 at x 700, and
    // each is checked at its centre, 32 pixels in.
    PlaceBoard(0, 400, 100, red);
    PlaceBoard(20, 100, 100, green);
    PlaceBoard(24, 700, 100, blue);
    const Testing::Picture before = Frame();
    ASSERT_EQ(before.Rgb(432, 132), red & 0xFFFFFFu);
    ASSERT_EQ(before.Rgb(132, 132), green & 0xFFFFFFu);
    ASSERT_EQ(before.Rgb(732, 132), blue & 0xFFFFFFu);

    // Pans the camera toward x 200; after three frames only the layer 0 board has left its spot,
    // while layers 20 and 24 stay where they were drawn.
    Scene().GetMovableCamera().MoveTo(200, 0, 1);
    rig.Frame(3);
    const Testing::Picture after = Frame();
    EXPECT_NE(after.Rgb(432, 132), red & 0xFFFFFFu);
    EXPECT_EQ(after.Rgb(132, 132), green & 0xFFFFFFu);
    EXPECT_EQ(after.Rgb(732, 132), blue & 0xFFFFFFu);
    // The red board went somewhere along the row.
    int redAt = -1;
    // Scans row 132 from the left and stops at the first red pixel.
    for (int x = 0; x < after.width && redAt < 0; ++x)
        if (after.Rgb(x, 132) == (red & 0xFFFFFFu))
            redAt = x;
    EXPECT_GE(redAt, 0);
    // The window's frame, drawn with the fixed camera, is the same picture
    // (its top band: the letters and the page icon below it move on their own).
    for (int y = 401; y < 436; y += 3)
        for (int x = 420; x < 1010; x += 7)
            ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
}

TEST_F(ScenarioSceneTest, AMenuScreenPausesVoicesAndEffectsButTheParryList)
{
    WaitOnPage();
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    // One voice and two effect sounds are loaded, then all three are started and given a frame.
    ASSERT_TRUE(sounds.Load("A0001", Audio::Voice, false, false));
    ASSERT_TRUE(sounds.Load("se_click", Audio::Se, false, false));
    ASSERT_TRUE(sounds.Load("se_rain", Audio::Se, false, false)); // on the parry list
    for (const char* name : {"A0001", "se_click", "se_rain"})
        sounds.Play(name, true);
    rig.Frame();
    // Set before the word screen opens so the return can show what it changes: allvoices is
    // cleared and the if result reaches the conductor.
    Preference().allvoices = 1;
    Play().ifResult = 1;

    // Naming the toolbar's word button as pending makes the next frame carry out its click,
    // opening the word screen as a child of this scene and clearing the name.
    Scene().pendingButton = "tbD_WORDS";
    rig.Frame();
    Scenes::Scene* words = rig.Manager().GetCurrentScene();
    ASSERT_NE(words, &Scene());
    EXPECT_EQ(words->GetParent(), &Scene());
    EXPECT_TRUE(Scene().pendingButton.empty());
    EXPECT_EQ(sounds.GetState("A0001"), Audio::Sound::Paused);
    EXPECT_EQ(sounds.GetState("se_click"), Audio::Sound::Paused);
    EXPECT_EQ(sounds.GetState("se_rain"), Audio::Sound::Playing);

    // The scenario stands while the screen is open.
    const uint32_t transfers = static_cast<uint32_t>(Conductor().GetTransferCount());
    rig.Frame(5);
    EXPECT_EQ(Conductor().stateId, 5);

    // Returning the child screen makes this scene current again and resumes the voice and the
    // paused effect sound.
    rig.Manager().ReturnScene(words);
    rig.Frame();
    EXPECT_EQ(rig.Manager().GetCurrentScene(), &Scene());
    EXPECT_EQ(sounds.GetState("A0001"), Audio::Sound::Playing);
    EXPECT_EQ(sounds.GetState("se_click"), Audio::Sound::Playing);
    EXPECT_EQ(Preference().allvoices, 0);
    EXPECT_EQ(Conductor().ifResultFlag, 1);
    EXPECT_EQ(Conductor().GetTransferCount(), transfers);
}

TEST_F(ScenarioSceneTest, ActivationFollowsThePlayData)
{
    WaitOnPage();
    // OnActivate is checked through this button's enabled flag.
    Controls::Button* jump = rig.Box()->FindButton("tbU_JUMP");
    ASSERT_NE(jump, nullptr);
    struct Case {
        const char* title;
        int jumpLock;
        int jumpmode;
        const char* eventGraphic;
        bool withWindow;
        int enabled;
        int buttonsVisible;
    };
    const std::vector<Case> cases = {
        {"a choice is open", 1, 1, "", true, 0, 0},
        {"jump mode off", 0, 0, "ev01a", true, 0, 1},
        {"jump mode on", 0, 1, "ev01a", true, 1, 1},
        {"no window: the buttons still follow the play data", 0, 1, "ev01a", false, -1, 1},
        {"no window, no event picture", 0, 1, "", false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The preset of -1 lets a case without a window show that OnActivate left the button
        // untouched.
        jump->enabled = -1;
        // A jump lock of 1 stands for an open choice, which disables the button; an empty event
        // picture keeps the event buttons hidden.
        Play().jumpLock = c.jumpLock;
        Preference().jumpmode = c.jumpmode;
        Play().eventGraphic = c.eventGraphic;
        // The play data offers page 3 and the scene starts at 0, so the scene's page shows whether
        // the buttons were taken up.
        Play().eventGraphicPage = 3;
        Scene().eventGraphicPage = 0;
        // "nowhere" names no window of the scene.
        Scene().currentTextBoxName = c.withWindow ? "dialogue" : "nowhere";
        Scene().OnActivate();
        EXPECT_EQ(jump->enabled, c.enabled);
        EXPECT_EQ(Scene().GetEventGraphicButtons().visible, c.buttonsVisible);
        EXPECT_EQ(Scene().eventGraphicPage, c.buttonsVisible == 1 ? 3 : 0);
    }
    // Puts the window name and lock back after the cases.
    Scene().currentTextBoxName = "dialogue";
    Play().jumpLock = 0;
}

TEST_F(ScenarioSceneTest, TheLoaderNamesOnlyWindowsOfTheScene)
{
    WaitOnPage();
    // A window name left in the play data is taken up on the next frame and then cleared from the
    // play data.
    Play().stringValues[Variable::PlayData::kTextBoxName] = "monologue";
    rig.Frame();
    EXPECT_EQ(Scene().currentTextBoxName, "monologue");
    EXPECT_TRUE(Play().stringValues[Variable::PlayData::kTextBoxName].empty());

    // A name that is not a window of the scene is logged and cleared, the current window stays
    // monologue, and no window is made for it.
    Play().stringValues[Variable::PlayData::kTextBoxName] = "history";
    rig.Frame();
    EXPECT_EQ(Scene().currentTextBoxName, "monologue");
    EXPECT_TRUE(rig.log.Contains("no window \"history\""));
    EXPECT_TRUE(Play().stringValues[Variable::PlayData::kTextBoxName].empty());
    EXPECT_EQ(Scene().FindTextBox("history"), nullptr);
}

// A transition that ends releases the lock of the scenario's current window.
TEST_F(ScenarioSceneTest, ATransitionFindsTheCurrentWindow)
{
    WaitOnPage();
    Objects::TextBox* box = rig.Box();
    // The lock is set so the transition has something to release.
    box->locked = 1;
    Effects::EffectManager& effects = *Effects::EffectManager::GetInstance();
    // An exchange effect for this scene, placed on its own layer; after one frame the current
    // window's lock is released.
    Effects::Effect* cover = effects.CreateEffect(Effects::ExchangeEffect::RegisteredName, "", "", &Scene());
    ASSERT_NE(cover, nullptr);
    Scene().GetObjectManager().Add(cover, cover->GetLayer());
    rig.Frame();
    EXPECT_EQ(box->locked, 0);
}

// Leaving the scenario: this scene's effects go (not the next scene's), its
// transition stops being the current one, nothing of it stays.
TEST_F(ScenarioSceneTest, LeavingTheScenarioLeavesNothingBehind)
{
    WaitOnPage();
    Effects::EffectManager& effects = *Effects::EffectManager::GetInstance();
    // This scene's transition, made the current exchange effect, together with a case item and a
    // saved history row, are all things the exit has to remove.
    Effects::Effect* cover = effects.CreateEffect(Effects::ExchangeEffect::RegisteredName, "", "", &Scene());
    ASSERT_NE(cover, nullptr);
    Scene().GetObjectManager().Add(cover, cover->GetLayer());
    effects.SetCurrentExchangeEffect(cover);
    Scene().caseItems.push_back(std::make_unique<Scenes::ScenarioScene::CaseItem>());
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    ASSERT_TRUE(saves.SaveHistory());
    ASSERT_EQ(Testing::QueryInt(IO::DataBaseManager::GetInstance()->GetHistoryDataBase(),
                                "SELECT count(*) FROM playdata"),
              1);

    Scenes::ScenarioScene* leaving = &Scene();
    // Exiting makes the stub title scene current.
    leaving->ExitScenario();
    Scenes::Scene* title = rig.Manager().GetCurrentScene();
    ASSERT_NE(title, leaving);
    // The title's own effect must survive the scenario's finalisation.
    Effects::Effect* titleEffect = effects.CreateEffect(Effects::ExchangeEffect::RegisteredName, "", "", title);
    ASSERT_NE(titleEffect, nullptr);
    title->GetObjectManager().Add(titleEffect, titleEffect->GetLayer());
    // This frame finalises the left scene. Afterwards it is gone from the scene list and no
    // exchange effect is current. The title's effect remains, the history id is back at its first
    // value, the playdata rows are gone and the save manager has no participant.
    rig.Frame();
    const auto& scenes = rig.Manager().GetScenes();
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), static_cast<Scenes::Scene*>(leaving)), 0);
    EXPECT_EQ(effects.GetCurrentExchangeEffect(), nullptr);
    EXPECT_TRUE(title->GetObjectManager().Contains(titleEffect));
    EXPECT_EQ(saves.GetNextHistoryId(), IO::SaveManager::kFirstHistoryId);
    EXPECT_EQ(Testing::QueryInt(IO::DataBaseManager::GetInstance()->GetHistoryDataBase(),
                                "SELECT count(*) FROM playdata"),
              0);
    EXPECT_EQ(saves.GetParticipant(), nullptr);
}

} // namespace

namespace {

// A real slot of the save database: the pictures, the effects and the delayed
// commands of the running scene come back, and the script resumes at its line.
TEST_F(ScenarioSceneTest, ALoadedSlotResumesWhereItWasSaved)
{
    // Pages of a script named saved, including an effect sound tag; its long time leaves it as the
    // single delayed command while the first page waits.
    rig.WritePages("saved", 6, "かき", "<se name=\"se_click\" time=\"100000\">");
    rig.Start("saved");
    rig.Frame();
    ASSERT_EQ(Conductor().stateId, 5);
    ASSERT_EQ(Conductor().GetExecutor().GetDeferred().size(), 1u);

    Objects::ObjectManager& objects = Scene().GetObjectManager();
    // Index of the named background layer, used both to place the picture and to read it back
    // after the load.
    const int back = Objects::ObjectManager::LayerIndex("背景下");
    ASSERT_NE(Scenario::SetCommand::LoadBackground("demo_bg.png", back, 0, 0, &objects, 255), nullptr);
    // A named effect on its effect layer, bound to this scene, so the slot must hold it.
    Effects::Effect* rain = Effects::EffectManager::GetInstance()->CreateEffect("雨", "エフェクト下", "", &Scene());
    ASSERT_NE(rain, nullptr);
    objects.Add(rain, rain->GetLayer());
    Play().scriptFile = "saved";
    Play().scriptLine = 1; // the line the next page starts at
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    ASSERT_TRUE(saves.SaveToSlot(3));

    // Played on (the page's end runs its delayed command), the picture gone.
    rig.Box()->body.RevealAll();
    rig.Click();
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Box()->pageScriptLine == 1; }, 10));
    Effects::EffectManager::GetInstance()->ClearAll(&Scene());
    objects.Clear();
    Conductor().GetExecutor().DiscardDeferred();
    Conductor().playMode = Scenario::PlayAuto;

    // The load leaves the conductor in state 1 in Normal mode with the delayed command back, one
    // textured board on the background layer, and the effect findable by name.
    ASSERT_TRUE(saves.LoadSlot(3));
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    EXPECT_EQ(Conductor().stateId, 1);
    EXPECT_EQ(Conductor().GetExecutor().GetDeferred().size(), 1u);
    std::vector<Objects::Object*> layer;
    objects.GetLayerObjects(back, layer);
    ASSERT_EQ(layer.size(), 1u);
    EXPECT_NE(dynamic_cast<Objects::BoardObject*>(layer[0])->GetBoard(), nullptr);
    EXPECT_NE(objects.Find("雨"), nullptr);
    const size_t before = rig.Dispatched().size();
    rig.Frame();
    EXPECT_EQ(Conductor().stateId, 5);
    EXPECT_EQ(rig.Box()->pageScriptLine, 1);
    ASSERT_GT(rig.Dispatched().size(), before);
    EXPECT_EQ(rig.Dispatched()[before], "textboxtype@1");
}

TEST_F(ScenarioSceneTest, PrepareLoadStopsTheScenario)
{
    WaitOnPage();
    // Auto is started through the scene so the AUTO button is checked; the restart flag and a page
    // voice are set so PrepareLoad's clearing can be seen.
    Scene().ToggleAuto();
    ASSERT_EQ(rig.Box()->FindButton("tbU_AUTO")->checked, 1);
    Conductor().restartFlag = 1;
    rig.Box()->pageVoice = "A0001";
    // PrepareLoad stops the conductor in state 0, resets the mode, the restart flag and the AUTO
    // check, and empties the window's letters.
    Scene().PrepareLoad();
    EXPECT_EQ(Conductor().stateId, 0);
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    EXPECT_EQ(Conductor().restartFlag, 0);
    EXPECT_EQ(rig.Box()->FindButton("tbU_AUTO")->checked, 0);
    EXPECT_EQ(rig.Box()->body.GetLetterCount(), 0u);
}

TEST_F(ScenarioSceneTest, ResumingAtTheSavedLine)
{
    struct Case {
        const char* title;
        const char* file;
        std::int32_t line;
        std::int32_t resumedLine;
        int state;          // after one frame
        const char* first;  // the first element run; empty: none
        const char* logged; // empty: nothing expected
    };
    const std::vector<Case> cases = {
        {"after a voice line, one line earlier", "resume", 2, 1, 5, "voice@1", ""},
        {"line 0, from the top", "resume", 0, 0, 5, "textboxtype@0", ""},
        {"a negative line, from the top", "resume", -3, 0, 5, "textboxtype@0", "read as 0"},
        {"a missing script", "nothere", 2, 2, 0, "", "nothere does not open"},
        {"a script outside the folder", "../resume", 2, 2, 0, "", "../resume does not open"},
        // Last: a script read to its end ends the scenario for the title.
        {"a line past the end", "resume", 40, 40, -1, "", "past the end of resume"},
    };
    rig.WriteScript("resume", {"<textboxtype><t_say text=\"あ\"><t_pb>", "<voice name=\"A0001\">",
                               "<textboxtype><t_say text=\"い\"><t_pb>", "<textboxtype><t_say text=\"う\"><t_pb>"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from a stopped scenario.
        Scene().PrepareLoad();
        Play().scriptFile = c.file;
        Play().scriptLine = c.line;
        const size_t before = rig.Dispatched().size();
        // Resuming can rewrite the play data's line: 2 becomes 1 and -3 becomes 0, while the other
        // cases keep theirs.
        Scene().ResumeFromPlayData();
        EXPECT_EQ(Play().scriptLine, c.resumedLine);
        rig.Frame();
        // A state of -1 skips the check, because reading past the end hands the scenario over to
        // the title.
        if (c.state >= 0) {
            EXPECT_EQ(Conductor().stateId, c.state);
        }
        if (*c.first != '\0') {
            ASSERT_GT(rig.Dispatched().size(), before);
            EXPECT_EQ(rig.Dispatched()[before], c.first);
        } else {
            // When no first element is expected, no window type run may appear after the case
            // began; rfind at position 0 tests for the prefix.
            EXPECT_EQ(std::count_if(rig.Dispatched().begin() + static_cast<long>(before), rig.Dispatched().end(),
                                    [](const std::string& run) { return run.rfind("textboxtype", 0) == 0; }),
                      0);
        }
        // The log is checked only when the case names text to find.
        if (*c.logged != '\0') {
            EXPECT_TRUE(rig.log.Contains(c.logged));
        }
    }
}

} // namespace
