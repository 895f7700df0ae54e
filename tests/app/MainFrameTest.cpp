#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "input/IMainWindow.h"
#include "platform/Events.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/support/TestSupport.h"
#include "util/FactoryRegistrar.h"

namespace {

struct Call {
    std::string who;
    uint32_t message;
    uintptr_t wParam;
    std::string text;
};

class Recorder : public Input::IMessageListener {
public:
    Recorder(std::string name, std::vector<Call>& calls) : m_name(std::move(name)), m_calls(calls) {}
    void OnMessage(Input::IMainWindow* frame, uint32_t message, uintptr_t wParam, intptr_t) override
    {
        std::string text;
        if (message == Input::MessageImeComposition)
            text = reinterpret_cast<const Input::Composition*>(wParam)->text;
        m_calls.push_back({m_name, message, message == Input::MessageChar ? wParam : 0, text});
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
    CMainFrame frame;
    uint32_t id = 0;
};

TEST_F(CreatedFrame, TypedTextAndCompositionReachTheListeners)
{
    EXPECT_EQ(Input::IMainWindow::GetMain(), &frame);
    std::vector<Call> calls;
    Recorder r("r", calls);
    for (uint32_t m : {Input::MessageChar, Input::MessageImeComposition, Input::MessageImeEndComposition})
        frame.AddMessageListener(m, &r);

    frame.HandleEvent(Make(Platform::EventType::TextInput, "aあ"));
    frame.HandleEvent(Make(Platform::EventType::TextEditing, "か"));
    frame.HandleEvent(Make(Platform::EventType::TextInput, "下"));
    Platform::Event other = Make(Platform::EventType::TextInput, "z");
    other.windowId = id + 100; // another window's text is not ours
    frame.HandleEvent(other);

    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].message, Input::MessageChar);
    EXPECT_EQ(calls[0].wParam, uintptr_t('a'));
    EXPECT_EQ(calls[1].wParam, uintptr_t(0x3042));
    EXPECT_EQ(calls[2].message, Input::MessageImeComposition);
    EXPECT_EQ(calls[2].text, "か");
    EXPECT_EQ(calls[3].message, Input::MessageImeEndComposition);
    EXPECT_EQ(calls[4].wParam, uintptr_t(0x4E0B));
    for (uint32_t m : {Input::MessageChar, Input::MessageImeComposition, Input::MessageImeEndComposition})
        frame.RemoveMessageListener(m, &r);
}

TEST_F(CreatedFrame, CloseAsksTheSceneUntilTheQuitIsConfirmed)
{
    EXPECT_EQ(frame.GetWindow().GetTitle(), Setting::SettingManager::GetInstance()->System.Window.Title);
    // No current scene: the close box does nothing.
    frame.HandleEvent(Make(Platform::EventType::WindowClose));
    EXPECT_TRUE(frame.IsAlive());

    Scenes::SceneManager* scenes = frame.GetView().GetSceneManager();
    scenes->AddSceneCreator("Quit", &Utility::CreateInstance<Scenes::Scene, QuitScene>);
    scenes->SetCurrentScene(scenes->CreateScene("Quit"));
    g_quitAsked = 0;
    frame.HandleEvent(Make(Platform::EventType::WindowClose));
    EXPECT_EQ(g_quitAsked, 1);
    EXPECT_TRUE(frame.IsAlive());

    // The player said yes: the scene sets the flag and posts the close again.
    scenes->GetCurrentScene()->Scenes::Scene::OnDialogResult("GameEnd", 2);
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
    graphics->SetFullscreenPreference(true);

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
    ASSERT_NE(graphics, nullptr);
    graphics->SetFullscreenPreference(true);
    frame.SetClosing(1);
    frame.OnActivateApp(false);
    EXPECT_TRUE(graphics->GetFullscreenPreference());
    frame.SetClosing(0);
    frame.OnActivateApp(false);
    EXPECT_FALSE(graphics->GetFullscreenPreference());
}
