#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "data/Preference.h"
#include "platform/Display.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "input/IMainWindow.h"
#include "platform/Events.h"
#include "platform/TextInput.h"
#include "platform/XErrorHandler.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "screens/ConfigScene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"
#include "util/FactoryRegistrar.h"

namespace {

struct Call {
    std::string who;
    uint32_t message;
    uintptr_t wParam;
    std::string text;
    intptr_t lParam = 0;
};

class Recorder : public Input::IMessageListener {
public:
    Recorder(std::string name, std::vector<Call>& calls) : m_name(std::move(name)), m_calls(calls) {}
    void OnMessage(Input::IMainWindow* frame, uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        std::string text;
        if (message == Input::MessageImeComposition)
            text = reinterpret_cast<const Input::Composition*>(wParam)->text;
        if (message == Input::MessageImeEndComposition)
            text = *reinterpret_cast<const std::string*>(wParam);
        const bool number = message == Input::MessageChar || message == Input::MessageKeyDown;
        m_calls.push_back({m_name, message, number ? wParam : 0, text, lParam});
        if (onCall)
            onCall(frame);
    }
    std::function<void(Input::IMainWindow*)> onCall;

private:
    std::string m_name;
    std::vector<Call>& m_calls;
};

int g_quitAsked = 0;

class QuitScene : public Scenes::Scene {
public:
    void AskQuitGame(Controls::Control*) override { ++g_quitAsked; }
};

} // namespace

TEST(MainFrame, MessageListenerMap)
{
    CMainFrame frame;
    std::vector<Call> calls;
    Recorder a("a", calls), b("b", calls);

    frame.AddMessageListener(Input::MessageChar, &a);
    frame.AddMessageListener(Input::MessageChar, &b);
    frame.AddMessageListener(Input::MessageChar, &a); // same pointer: kept once
    EXPECT_EQ(frame.ListenerCount(Input::MessageChar), 2u);
    EXPECT_FALSE(frame.HasMessage(Input::MessageImeComposition));

    frame.PreTranslateMessage(Input::MessageChar, 'x', 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].who, "a"); // registration order
    EXPECT_EQ(calls[1].who, "b");

    frame.RemoveMessageListener(Input::MessageImeComposition, &a); // not registered: ignored
    frame.RemoveMessageListener(Input::MessageChar, &a);
    EXPECT_EQ(frame.ListenerCount(Input::MessageChar), 1u);
    frame.RemoveMessageListener(Input::MessageChar, &b);
    EXPECT_FALSE(frame.HasMessage(Input::MessageChar)); // an empty list leaves the map

    calls.clear();
    frame.PreTranslateMessage(Input::MessageChar, 'y', 0);
    EXPECT_TRUE(calls.empty());
}

TEST(MainFrame, ListenerRemovedDuringTheWalkIsNotCalled)
{
    CMainFrame frame;
    std::vector<Call> calls;
    Recorder a("a", calls), b("b", calls), c("c", calls);
    a.onCall = [&](Input::IMainWindow* f) {
        f->RemoveMessageListener(Input::MessageChar, &a);
        f->RemoveMessageListener(Input::MessageChar, &b);
    };
    frame.AddMessageListener(Input::MessageChar, &a);
    frame.AddMessageListener(Input::MessageChar, &b);
    frame.AddMessageListener(Input::MessageChar, &c);
    frame.PreTranslateMessage(Input::MessageChar, 'x', 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].who, "a");
    EXPECT_EQ(calls[1].who, "c");
}

class CreatedFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create(Testing::GameDir().string()));
        id = frame.GetWindow().GetId();
    }
    Platform::Event Make(Platform::EventType type, std::string text = {}) const
    {
        Platform::Event e;
        e.type = type;
        e.windowId = id;
        e.text = std::move(text);
        return e;
    }
    // The player's full-screen choice, as start-up leaves it after reading it.
    static void SetFullScreen()
    {
        Variable::Preference::GetInstance()->fullscreen = 1;
        Drawing::DirectXGraphics::GetInstance()->SetFullscreenPreference(true);
    }
    CMainFrame frame;
    uint32_t id = 0;
};

// The window is centred on the display that holds it, which need not start
// at the desktop's origin (a second monitor to the right).
TEST_F(CreatedFrame, CentresOnTheDisplayThatHoldsTheWindow)
{
    Platform::Displays::Override({.displayOf = [](SDL_Window*) { return 1; },
                                  .bounds = [](int display, Platform::DisplayArea& out) {
                                      out = display == 1 ? Platform::DisplayArea{1920, 0, 2560, 1440}
                                                         : Platform::DisplayArea{0, 0, 1920, 1080};
                                      return true;
                                  }});
    frame.Center();
    const Utility::Size outer = frame.GetWindow().GetOuterSize();
    const Utility::Point at = frame.GetWindow().GetPosition();
    Platform::Displays::Override({});
    EXPECT_EQ(at.x, 1920 + (2560 - outer.width) / 2);
    EXPECT_EQ(at.y, (1440 - outer.height) / 2);
}

// What a listener sees, one short line a message: "c:<code point>" typed,
// "comp:<text>" composition, "end:<committed>" end, "key:<code>[r]" key-down.
std::vector<std::string> Trace(const std::vector<Call>& calls)
{
    std::vector<std::string> out;
    for (const Call& c : calls) {
        switch (c.message) {
        case Input::MessageChar: out.push_back("c:" + std::to_string(c.wParam)); break;
        case Input::MessageImeComposition: out.push_back("comp:" + c.text); break;
        case Input::MessageImeEndComposition: out.push_back("end:" + c.text); break;
        case Input::MessageKeyDown: out.push_back("key:" + std::to_string(c.wParam) + (c.lParam != 0 ? "r" : "")); break;
        default: out.push_back("?"); break;
        }
    }
    return out;
}

TEST_F(CreatedFrame, TypedTextCompositionsAndKeysReachTheListeners)
{
    EXPECT_EQ(Input::IMainWindow::GetMain(), &frame);
    using T = Platform::EventType;
    // One step of a case: an event, or the end of a batch of events ("|").
    struct Step {
        T type;
        std::string text;
        int key = 0;
        bool repeat = false;
    };
    const Step batchEnd{T::None, "|"};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> trace;
    };
    const std::vector<Case> cases = {
        {"typed text without a composition is characters",
         {{T::TextInput, "aあ"}},
         {"c:97", "c:12354"}},
        {"commit first, then the composition is emptied (one input method's order)",
         {{T::TextEditing, "か"}, {T::TextEditing, "下"}, {T::TextInput, "下"}, {T::TextEditing, ""}},
         {"comp:か", "comp:下", "end:下"}},
        {"emptied first, the commit follows in the next batch (another's order)",
         {{T::TextEditing, "かな"}, {T::TextEditing, ""}, batchEnd, {T::TextInput, "仮名"}, batchEnd},
         {"comp:かな", "comp:", "end:仮名"}},
        {"a long commit comes in pieces and ends as one",
         {{T::TextEditing, "ながいなまえ"}, {T::TextInput, "長い"}, {T::TextInput, "名前"}, batchEnd},
         {"comp:ながいなまえ", "end:長い名前"}},
        {"a cancelled composition ends empty at the next key, which still arrives",
         {{T::TextEditing, "か"}, {T::TextEditing, ""}, batchEnd, {T::KeyDown, "", 0x1E}, {T::TextInput, "a"}},
         {"comp:か", "comp:", "end:", "key:30", "c:97"}},
        {"a new composition ends the emptied one first",
         {{T::TextEditing, "あ"}, {T::TextEditing, ""}, {T::TextEditing, "い"}},
         {"comp:あ", "comp:", "end:", "comp:い"}},
        {"an empty composition with none shown is nothing",
         {{T::TextEditing, ""}, batchEnd},
         {}},
        {"key-downs and their repeats",
         {{T::KeyDown, "", 0x0E}, {T::KeyDown, "", 0x0E, true}, {T::KeyDown, "", 0x0E, true}},
         {"key:14", "key:14r", "key:14r"}},
    };

    std::vector<Call> calls;
    Recorder r("r", calls);
    for (uint32_t m : {Input::MessageChar, Input::MessageImeComposition, Input::MessageImeEndComposition,
                       Input::MessageKeyDown})
        frame.AddMessageListener(m, &r);
    // A text field is open: SDL sends text and compositions only then.
    Platform::TextInput::Open();
    for (const Case& c : cases) {
        calls.clear();
        for (const Step& step : c.steps) {
            if (step.type == T::None) {
                frame.AfterEvents();
                continue;
            }
            Platform::Event e = Make(step.type, step.text);
            e.key = step.key;
            e.repeat = step.repeat;
            frame.HandleEvent(e);
        }
        frame.AfterEvents();
        EXPECT_EQ(Trace(calls), c.trace) << c.name;
        // Leave no composition behind for the next case: emptied, then a key.
        frame.HandleEvent(Make(T::TextEditing));
        frame.HandleEvent(Make(T::KeyDown));
    }

    // Another window's text and keys are not ours.
    calls.clear();
    for (T type : {T::TextInput, T::TextEditing, T::KeyDown}) {
        Platform::Event other = Make(type, "z");
        other.windowId = id + 100;
        frame.HandleEvent(other);
    }
    frame.AfterEvents();
    EXPECT_TRUE(calls.empty());

    // A composition open when the field let go ends with text input, without
    // a word from the input method: what is typed once it is on again is
    // typed text (a space is no letter of a name), not that composition's commit.
    calls.clear();
    frame.HandleEvent(Make(T::TextEditing, "か"));
    frame.AfterEvents();
    Platform::TextInput::Close();
    frame.AfterEvents();
    Platform::TextInput::Open();
    frame.HandleEvent(Make(T::TextInput, " "));
    frame.AfterEvents();
    EXPECT_EQ(Trace(calls), (std::vector<std::string>{"comp:か", "c:32"}));
    Platform::TextInput::Close();
    for (uint32_t m : {Input::MessageChar, Input::MessageImeComposition, Input::MessageImeEndComposition,
                       Input::MessageKeyDown})
        frame.RemoveMessageListener(m, &r);
}

TEST_F(CreatedFrame, CloseAsksTheSceneUntilTheQuitIsConfirmed)
{
    EXPECT_EQ(frame.GetWindow().GetTitle(), Setting::SettingManager::GetInstance()->System.Window.Title);
    Scenes::SceneManager* scenes = frame.GetView().GetSceneManager();
    scenes->AddSceneCreator("Quit", &Utility::CreateInstance<Scenes::Scene, QuitScene>);
    scenes->SetCurrentScene(scenes->CreateScene("Quit"));
    g_quitAsked = 0;
    frame.HandleEvent(Make(Platform::EventType::WindowClose));
    EXPECT_EQ(g_quitAsked, 1);
    EXPECT_TRUE(frame.IsAlive());

    // The player said yes: the window leaves the screen before the exit
    // voice, then the scene sets the flag and posts the close again.
    int left = 0;
    frame.SetLeaveScreenHandler([&] {
        ++left;
        EXPECT_FALSE(frame.GetWindow().IsShown());
        EXPECT_FALSE(Audio::SoundManager::GetInstance()->Exists("sys_exit")); // not yet started
    });
    frame.GetWindow().Show();
    ASSERT_TRUE(frame.GetWindow().IsShown());
    scenes->GetCurrentScene()->Scenes::Scene::OnDialogResult("GameEnd", 2);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(frame.GetWindow().IsShown());
    EXPECT_EQ(frame.GetClosing(), 1);
    Platform::Event event;
    bool closed = false;
    while (Platform::PollEvent(event)) {
        frame.HandleEvent(event);
        closed = closed || !frame.IsAlive();
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(Scenes::SceneManager::GetInstance(), nullptr); // the engine shut down
    EXPECT_EQ(Input::IMainWindow::GetMain(), nullptr);
}

TEST_F(CreatedFrame, QuitRequestFromOutsideClosesWithoutAsking)
{
    Scenes::SceneManager* scenes = frame.GetView().GetSceneManager();
    scenes->AddSceneCreator("Quit", &Utility::CreateInstance<Scenes::Scene, QuitScene>);
    scenes->SetCurrentScene(scenes->CreateScene("Quit"));
    g_quitAsked = 0;
    frame.HandleEvent(Make(Platform::EventType::Quit));
    Platform::Event event;
    while (frame.IsAlive() && Platform::PollEvent(event))
        frame.HandleEvent(event);
    EXPECT_FALSE(frame.IsAlive());
    EXPECT_EQ(g_quitAsked, 0);
}

TEST_F(CreatedFrame, FocusMovingBetweenOurWindowsIsNoDeactivation)
{
    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    ASSERT_NE(graphics, nullptr);
    Platform::Event gained = Make(Platform::EventType::FocusGained);
    frame.HandleEvent(gained);
    frame.AfterEvents();
    SetFullScreen();

    // Main window to the debug window, within one batch of events.
    frame.HandleEvent(Make(Platform::EventType::FocusLost));
    Platform::Event debugGained = Make(Platform::EventType::FocusGained);
    debugGained.windowId = id + 1;
    frame.HandleEvent(debugGained);
    frame.AfterEvents();
    EXPECT_TRUE(graphics->GetFullscreenPreference());

    // Another application: full screen is dropped.
    Platform::Event debugLost = Make(Platform::EventType::FocusLost);
    debugLost.windowId = id + 1;
    frame.HandleEvent(debugLost);
    frame.AfterEvents();
    EXPECT_FALSE(graphics->GetFullscreenPreference());
}

TEST_F(CreatedFrame, DeactivationDuringTheConfirmedQuitKeepsFullScreen)
{
    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Variable::Preference* preference = Variable::Preference::GetInstance();
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(preference, nullptr);
    SetFullScreen();
    frame.SetClosing(1);
    frame.OnActivateApp(false);
    EXPECT_TRUE(graphics->GetFullscreenPreference());
    EXPECT_EQ(preference->fullscreen, 1);
    frame.SetClosing(0);
    frame.OnActivateApp(false);
    EXPECT_FALSE(graphics->GetFullscreenPreference());
    EXPECT_EQ(preference->fullscreen, 0);
}

// An open settings screen shows the full-screen switch as the deactivation
// left it.
TEST_F(CreatedFrame, DeactivationRefreshesAnOpenSettingsScreen)
{
    Scenes::SceneManager* scenes = frame.GetView().GetSceneManager();
    ASSERT_NE(scenes, nullptr);
    auto* config = dynamic_cast<Scenes::ConfigScene*>(scenes->CreateScene("ConfigScene"));
    ASSERT_NE(config, nullptr);
    scenes->SwitchScene(config, scenes->GetCurrentScene());
    scenes->Update();
    SetFullScreen();
    config->LoadFromPreference();
    ASSERT_EQ(config->GetGroup(Scenes::ConfigScene::FullScreen).GetSelectedIndex(), 0);
    frame.OnActivateApp(false);
    EXPECT_EQ(config->GetGroup(Scenes::ConfigScene::FullScreen).GetSelectedIndex(), 1);
}

TEST_F(CreatedFrame, SwitchingAwayFromFullScreenIsTheChoiceStoredAtShutdown)
{
    const std::string save = IO::FileManager::GetInstance()->GetPath(IO::FolderKind::SaveData) + "savedata.qved";
    SetFullScreen();
    frame.OnActivateApp(false);
    // The next apply of the settings stays in a window.
    Variable::Preference::GetInstance()->ApplyVolumes();
    EXPECT_FALSE(Drawing::DirectXGraphics::GetInstance()->GetFullscreenPreference());
    frame.Destroy();
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT fullscreen FROM systemdata WHERE id = 0"), 0);
}

// A window destroyed from outside makes every later X call fail with a lost
// window: the error handler turns the first into one quit request, the game
// leaves through its shutdown, and the player's state is in the file.
TEST_F(CreatedFrame, ALostXWindowQuitsThroughTheShutdown)
{
    const std::string save = IO::FileManager::GetInstance()->GetPath(IO::FolderKind::SaveData) + "savedata.qved";
    Platform::ResetXErrorHandler();
    Platform::Event stale;
    while (Platform::PollEvent(stale)) {
    }
    Variable::Preference::GetInstance()->messagespeed = 4;
    EXPECT_FALSE(Platform::HandleXError(8, 12, 0)); // BadMatch: told, and the game goes on
    EXPECT_TRUE(Platform::HandleXError(3, 18, 0x2a00007)); // BadWindow
    EXPECT_TRUE(Platform::HandleXError(9, 62, 0x2a00007)); // BadDrawable, after it
    int quits = 0;
    Platform::Event event;
    for (int round = 0; round < 4 && frame.IsAlive(); ++round) {
        while (frame.IsAlive() && Platform::PollEvent(event)) {
            quits += event.type == Platform::EventType::Quit ? 1 : 0;
            frame.HandleEvent(event);
        }
        if (frame.IsAlive())
            frame.AfterEvents();
    }
    Platform::ResetXErrorHandler();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(frame.IsAlive());
    EXPECT_EQ(Scenes::SceneManager::GetInstance(), nullptr);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT messagespeed FROM systemdata WHERE id = 0"), 4);
}

// A start scene that is registered but makes no scene: start-up goes on
// with none (an unknown name would start the start-up chain instead).
namespace {
const Utility::FactoryRegistrar<Scenes::Scene> g_mainFrameNoScene("SceneThatIsNotMade",
                                                         []() -> Scenes::Scene* { return nullptr; });
} // namespace

// A game whose start scene makes no scene: start-up says so, frames do
// nothing, and the close box, with no scene to ask, ends the engine at once
// with the shutdown save.
TEST(MainFrame, WithoutAStartSceneTheCloseBoxEndsTheGameAndSaves)
{
    Testing::DataHome home;
    Testing::LogCapture log;
    Testing::TempDir game;
    CMainFrame frame;
    ASSERT_TRUE(frame.Create(Testing::GameStartingAt(game.Path(), "SceneThatIsNotMade").string()));
    const std::string start = Setting::SettingManager::GetInstance()->System.StartSceneName;
    EXPECT_TRUE(log.Contains("SceneManager: create start scene failed.(" + start + ")\n")) << log.All();
    const std::string save = IO::FileManager::GetInstance()->GetPath(IO::FolderKind::SaveData) + "savedata.qved";

    Scenes::SceneManager* scenes = frame.GetView().GetSceneManager();
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(scenes->GetCurrentScene(), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scenes->Update(), 0);
        EXPECT_EQ(scenes->Draw(), 0);
    }
    // Nothing was drawn, so the device was never reset.
    EXPECT_EQ(scenes->GetDeviceReady(), 0);
    EXPECT_EQ(scenes->GetScenes().size(), 0u);

    Variable::Preference::GetInstance()->messagespeed = 4;
    Variable::Preference::GetInstance()->lastquicksaveid = 104;
    Platform::Event close;
    close.type = Platform::EventType::WindowClose;
    close.windowId = frame.GetWindow().GetId();
    frame.HandleEvent(close);
    EXPECT_FALSE(frame.IsAlive());
    EXPECT_EQ(Scenes::SceneManager::GetInstance(), nullptr);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT messagespeed FROM systemdata WHERE id = 0"), 4);
    EXPECT_EQ(Testing::QueryFileInt(save, "SELECT lastquicksaveid FROM systemdata WHERE id = 0"), 0);
}
