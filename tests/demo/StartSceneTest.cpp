#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ChildView.h"
#include "demo/scenes/DemoScene.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "input/MouseDecorater.h"
#include "objects/LayoutObject.h"
#include "objects/ObjectManager.h"
#include "objects/BookTextBox.h"
#include "objects/HistoryTextBox.h"
#include "objects/TextBox.h"
#include "objects/VessaneTextBox.h"
#include "platform/Clock.h"
#include "platform/InputDevice.h"
#include "scene/Scene.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioSceneVariants.h"
#include "scene/SceneManager.h"
#include "screens/NewGame.h"
#include "screens/TitleScene.h"
#include "tests/support/TestSupport.h"

namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

using Testing::Picture;

// The demo game started in-process on an off-screen device, its clock the
// test's: three seconds of frames take no time.
class StartSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetClockSource(&FakeClock);
        g_now = 1000;
        view.SetGameFolder(Testing::GameStartingAt(game.Path(), "DemoScene").string());
        ASSERT_TRUE(view.StartUp(nullptr));
        scenes = view.GetSceneManager();
        ASSERT_NE(scenes, nullptr);
        // The first frame resets the device into its mode and draws nothing.
        g_now += 17;
        view.Tick();
        Platform::InputDevice::Get().SetFocused(true);
    }
    void TearDown() override
    {
        Platform::InputDevice::Get().SetFocused(false);
        view.ShutDown();
        Platform::SetClockSource(nullptr);
    }
    // A key or a click as the window layer reports it: pressed and released
    // between two frames.
    void Tap(int key)
    {
        Platform::InputDevice::Get().OnKey(key, true);
        Platform::InputDevice::Get().OnKey(key, false);
        RunFor(100);
    }
    void Click(int x, int y)
    {
        Platform::InputDevice& device = Platform::InputDevice::Get();
        device.OnPointer(x, y);
        device.OnButton(0, true);
        device.OnButton(0, false);
        RunFor(100);
    }
    // Frames of the engine, each a step of the clock, input and update; only
    // the state the test looks at is drawn (Redraw), which keeps the test
    // quick on the software rasterizer.
    void RunFor(uint32_t ms)
    {
        for (const uint32_t end = g_now + ms; g_now < end;) {
            g_now += 17;
            Input::InputManager::GetInstance()->Update();
            scenes->Update();
        }
    }
    void RightClick()
    {
        Platform::InputDevice& device = Platform::InputDevice::Get();
        device.OnButton(1, true);
        device.OnButton(1, false);
        RunFor(100);
    }
    // The start scene's message window.
    Objects::TextBox* FindTextBox()
    {
        std::vector<Objects::Object*> objects;
        scenes->GetCurrentScene()->GetObjectManager().GetLayerObjects(Objects::ObjectManager::LayerIndex("UI"),
                                                                      objects);
        for (Objects::Object* object : objects)
            if (auto* box = dynamic_cast<Objects::TextBox*>(object); box != nullptr && box->name == "dialogue")
                return box;
        return nullptr;
    }
    static Picture Screen()
    {
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    }
    // Draws the current state again without advancing it.
    Picture Redraw()
    {
        scenes->Draw();
        return Screen();
    }
    static bool SameIn(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (a.Rgb(x, y) != b.Rgb(x, y))
                    return false;
        return true;
    }
    static int Luma(uint32_t rgb)
    {
        return static_cast<int>((((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF)) / 10);
    }
    // Pixels in the rectangle that are not black.
    static int Lit(const Picture& p, int left, int top, int right, int bottom)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += p.Rgb(x, y) != 0;
        return n;
    }

    Testing::DataHome home;
    Testing::TempDir game;
    CChildView view;
    Scenes::SceneManager* scenes = nullptr;
};

} // namespace


// The start scene after three seconds, with a glossary word unlocked and its
// popup open: the controls panel stands in its own area and covers neither
// the place plate, nor the word list, nor the popup; the list is readable on
// its card and the selected row's highlight sits on that row.
TEST_F(StartSceneTest, NothingCoversTheListThePlateOrThePopup)
{
    RunFor(3000);
    Tap(Input::DIK_F4); // the first word is met
    const Picture unchosen = Redraw();
    Click(300, 228);    // and chosen: its popup opens
    const Picture all = Redraw();
    Objects::LayoutObject& panel = scenes->GetCurrentScene()->GetLayout();
    panel.alpha = 0;
    const Picture withoutPanel = Redraw();
    panel.alpha = 255;

    struct Area {
        const char* name;
        int left, top, right, bottom;
    } areas[] = {
        {"place plate", 0, 0, 328, 60},
        {"glossary list", 272, 212, 552, 316},
        // Inside its frame, beside the logo movie that plays under it.
        {"glossary popup, left", 280, 76, 356, 156},
        {"glossary popup, right", 684, 76, 864, 156},
    };
    for (const Area& a : areas)
        EXPECT_TRUE(SameIn(all, withoutPanel, a.left, a.top, a.right, a.bottom)) << a.name << " is covered";
    EXPECT_FALSE(SameIn(all, withoutPanel, 16, 68, 256, 366)) << "the panel is not drawn";
    // The popup is open: its paper-coloured frame shows.
    EXPECT_GT(Luma(all.Rgb(850, 90)), 180);

    // Choosing the first word changed the list on that row's band only: its
    // highlight sits on its row.
    int top = 576, bottom = 0;
    for (int y = 212; y < 316; ++y)
        for (int x = 272; x < 552; ++x)
            if (all.Rgb(x, y) != unchosen.Rgb(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    EXPECT_GE(top, 218);
    EXPECT_LE(bottom, 254);
    EXPECT_GT(bottom - top, 24) << "no highlight";
    // The locked rows' question marks are dark on a light card.
    int darkest = 255;
    for (int y = 252; y < 316; ++y)
        for (int x = 292; x < 540; ++x)
            darkest = std::min(darkest, Luma(all.Rgb(x, y)));
    EXPECT_GT(Luma(all.Rgb(276, 300)), 180);
    EXPECT_LT(darkest, 80);
    // The list holds the rows its card holds: none runs on below the card,
    // under the picture there and over the message window.
    int below = 255;
    for (int y = 370; y < 400; ++y)
        for (int x = 292; x < 540; ++x)
            below = std::min(below, Luma(all.Rgb(x, y)));
    EXPECT_GT(below, 60);
}

// Enter opens the stand-in title: after three seconds it shows the game's
// name and the way back, and Escape leads back to the start scene.
TEST_F(StartSceneTest, EnterOpensTheTitleMenu)
{
    Scenes::Scene* start = scenes->GetCurrentScene();
    RunFor(3000);
    Tap(Input::DIK_RETURN);
    auto* title = dynamic_cast<Scenes::TitleScene*>(scenes->GetCurrentScene());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetParent(), start);
    // A key skips the intro movie; the menu's buttons show half a second on.
    RunFor(400);
    Tap(Input::DIK_SPACE);
    RunFor(700);
    EXPECT_EQ(title->GetPhase(), Scenes::TitleScene::Menu);
    const Picture menu = Redraw();
    EXPECT_GT(Lit(menu, 392, 280, 632, 552), 20000) << "no menu";
}

// F6 begins the first scenario as a new game does, with the default heroine.
TEST_F(StartSceneTest, F6StartsTheFirstScenarioAsANewGame)
{
    RunFor(200);
    Tap(Input::DIK_F6);
    auto* scenario = dynamic_cast<Scenes::VessaneScenarioScene*>(scenes->GetCurrentScene());
    ASSERT_NE(scenario, nullptr);
    const Variable::PlayData* play = Variable::PlayData::GetInstance();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->givenName, Scenes::DefaultGivenName);
    EXPECT_EQ(play->familyName, Scenes::DefaultFamilyName);
    EXPECT_EQ(scenario->GetConductor().scriptFile, Setting::SettingManager::GetInstance()->System.StartScriptFile);
    EXPECT_NE(scenario->FindTextBox("dialogue"), nullptr);
}

// F7 begins the short test script the same way.
TEST_F(StartSceneTest, F7StartsTheTestScript)
{
    RunFor(200);
    Tap(Input::DIK_F7);
    auto* scenario = dynamic_cast<Scenes::VessaneScenarioScene*>(scenes->GetCurrentScene());
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(scenario->GetConductor().scriptFile, Demo::DemoScene::TestScriptName);
    EXPECT_NE(scenario->GetConductor().stateId, 0);
}

// The start scene's message window: it slides open, reveals its page with the
// speaker's name and the page-end mark and hands the page on for the
// backlog; the glossary word asks for the hand; a toolbar button zooms and
// then gives the scene its name; the right button closes and opens the box.
TEST_F(StartSceneTest, TheMessageWindowShowsAPageAndTheRightButtonClosesAndOpensIt)
{
    Testing::LogCapture log;
    Objects::TextBox* box = FindTextBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->state, Objects::TextBoxOpening);
    EXPECT_GT(box->y, 0.0f);
    RunFor(400);
    EXPECT_EQ(box->state, Objects::TextBoxShown);
    EXPECT_EQ(box->y, 0.0f);
    EXPECT_FALSE(box->body.IsRevealed()) << "the page is revealed at the message speed, not at once";

    for (int i = 0; i < 300 && !box->body.IsRevealed(); ++i)
        RunFor(17);
    ASSERT_TRUE(box->body.IsRevealed());
    EXPECT_EQ(box->namePlate.text, "葵");
    EXPECT_EQ(box->overlayLayout.visible, 1) << "no page-end mark";
    EXPECT_TRUE(log.Contains("DemoScene: page for the backlog (葵%あおい): 「行灯の下で思った。未来は、"))
        << log.All();

    // Drawn: the window, the name plate and the mark at its place.
    const Picture shown = Redraw();
    box->overlayLayout.visible = 0;
    const Picture noMark = Redraw();
    box->visible = 0;
    const Picture noBox = Redraw();
    box->visible = 1;
    box->overlayLayout.visible = 1;
    EXPECT_FALSE(SameIn(shown, noMark, 972, 500, 996, 524)) << "the mark is not drawn";
    EXPECT_TRUE(SameIn(shown, noMark, 0, 400, 960, 576)) << "the mark is drawn elsewhere";
    EXPECT_FALSE(SameIn(shown, noBox, 188, 404, 408, 440)) << "no name plate";
    EXPECT_FALSE(SameIn(shown, noBox, 200, 456, 600, 490)) << "no page";

    // The glossary word's letters carry its link; the pointer over them asks
    // for the hand.
    ASSERT_FALSE(box->tipsAreas.empty());
    const Objects::TipsArea& link = box->tipsAreas.begin()->second;
    EXPECT_EQ(link.key, "tips_andon");
    Input::MouseDecorater* cursor = Input::MouseDecorater::GetInstance();
    ASSERT_NE(cursor, nullptr);
    // The frame's end puts the request back to the arrow, so the box's own
    // update is looked at, with the pointer where the input manager has it.
    const int linkX = (link.left + link.right) / 2, linkY = (link.top + link.bottom) / 2;
    Platform::InputDevice::Get().OnPointer(linkX, linkY - 40);
    RunFor(17);
    box->Update();
    EXPECT_NE(cursor->GetRequestedKind(), Input::MouseDecorater::Hand);
    Platform::InputDevice::Get().OnPointer(linkX, linkY);
    RunFor(17);
    box->Update();
    EXPECT_EQ(cursor->GetRequestedKind(), Input::MouseDecorater::Hand);
    Click(linkX, linkY);
    EXPECT_TRUE(log.Contains("DemoScene: glossary link tips_andon")) << log.All();

    // A toolbar click: the button zooms, then the scene gets its name.
    Click(668, 548);
    RunFor(400);
    EXPECT_TRUE(log.Contains("DemoScene: toolbar tbD_SAVE")) << log.All();

    RightClick();
    EXPECT_EQ(box->state, Objects::TextBoxClosing);
    RunFor(400);
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
    EXPECT_EQ(box->y, 250.0f);
    // Slid out below the screen: nothing of it is drawn where it stood (the
    // movies above play on between two draws).
    const Picture closed = Redraw();
    box->visible = 0;
    const Picture closedNoBox = Redraw();
    box->visible = 1;
    EXPECT_TRUE(SameIn(closed, closedNoBox, 0, 400, 1024, 576));

    RightClick();
    RunFor(400);
    EXPECT_EQ(box->state, Objects::TextBoxShown);
    EXPECT_EQ(box->y, 0.0f);
}

// Every message window the demo's settings name is built from the game's own
// files: its item is found, its window and its page-end mark load, the
// toolbar and mode marks are there where the window has them, the book box
// writes vertically, and the four alternative marks load.
TEST_F(StartSceneTest, EveryMessageWindowOfTheSettingsIsBuiltFromTheGamesFiles)
{
    const auto* settings = Setting::SettingManager::GetInstance();
    ASSERT_NE(settings, nullptr);
    const auto itemOf = [&](const std::string& type) -> const Setting::TextBoxItem* {
        for (const Setting::TextBoxItem& item : settings->TextBox.TextBox)
            if (item.Type == type)
                return &item;
        return nullptr;
    };
    // A side story's windows keep only the auto and skip buttons: a replay
    // is not saved.
    enum Toolbar { None, Replay, Full };
    struct Case {
        const char* type;
        Toolbar toolbar;
        bool mark;
        bool monologueBase;
    } cases[] = {
        {"dialogue", Full, true, false},
        {"monologue", Full, true, true},
        {"history", None, false, false},
        {"book_dialogue", None, true, false},
        {"dialogue2", Full, true, false},
        {"memory_dialogue", Replay, true, false},
        {"memory_monologue", Replay, true, true},
        {"memory_dialogue2", Replay, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Setting::TextBoxItem* item = itemOf(c.type);
        ASSERT_NE(item, nullptr);
        std::unique_ptr<Objects::TextBox> box;
        const std::string type = c.type;
        if (type == "history")
            box = std::make_unique<Objects::HistoryTextBox>();
        else if (type == "book_dialogue")
            box = std::make_unique<Objects::BookTextBox>();
        else
            box = std::make_unique<Objects::TextBox>();
        box->name = type;
        box->slideMode = item->IsSlide;
        Testing::LogCapture log;
        box->Create(item->Object, item->IconFile);
        EXPECT_FALSE(log.Contains("initialize error")) << log.All();
        EXPECT_NE(box->GetSetting(), nullptr);
        EXPECT_FALSE(box->windowLayout.GetChildren().empty());
        EXPECT_EQ(box->overlayLayout.GetChildren().empty(), !c.mark);
        for (const char* button : {"tbD_SAVE", "tbD_LOAD", "tbU_QSAVE", "tbU_QLOAD", "tbU_JUMP"})
            EXPECT_EQ(box->FindButton(button) != nullptr, c.toolbar == Full) << button;
        for (const char* button : {"tbU_AUTO", "tbU_SKIP"})
            EXPECT_EQ(box->FindButton(button) != nullptr, c.toolbar != None) << button;
        for (const char* mode : {"mode_normal", "mode_skip", "mode_auto"})
            EXPECT_EQ(box->windowLayout.FindChild(mode) != nullptr, c.toolbar != None) << mode;
        EXPECT_EQ(box->windowLayout.FindChild("monologue_base") != nullptr, c.monologueBase);
        EXPECT_EQ(box->body.vertical, type == "book_dialogue" ? 1 : 0);
        box->Finalize();
    }

    Objects::VessaneTextBox game;
    game.name = "dialogue";
    game.Create(itemOf("dialogue")->Object, itemOf("dialogue")->IconFile);
    for (const Objects::LayoutObject& icon : game.icons)
        EXPECT_EQ(icon.GetChildren().size(), 1u);
    game.Finalize();
}
