/*
 * Drives a DebugManager on a fake clock, with two maps as its variable sources, and checks what
 * its debug window does. The DebugWindow setting decides in Initialize whether a window exists at
 * all. The static Log and SetScriptPosition calls reach the window while it is open, and Tick
 * draws it. The tests cover the off setting, the order of log messages, the game's hidden cursor,
 * closing by window id or by Escape, the 300 ms refresh of the watches, and the cap on the log's
 * size.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <string>

#include "data/SettingManager.h"
#include "debug/DebugDlg.h"
#include "debug/DebugManager.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Window.h"

namespace {

// Every test sets the time through g_now, so a watch refresh happens on an exact millisecond
// rather than on real time.
uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

std::map<std::string, int> g_system;
std::map<std::string, int> g_play;

// A std::map iterates in key order, so the names come out sorted: {zeta, alpha} is listed as
// alpha, zeta.
std::vector<std::pair<std::string, int>> Listed(const std::map<std::string, int>& vars)
{
    return {vars.begin(), vars.end()};
}

class DebugWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetClockSource(&FakeClock);
        g_now = 1000;
        g_system = {{"zeta", 3}, {"alpha", 1}};
        g_play = {{"フォト1", 7}};
        ASSERT_TRUE(video.Ok());
    }
    void TearDown() override { Platform::SetClockSource(nullptr); }

    // The setting and the sources are set before Initialize, because Initialize decides whether
    // the window is made: 0 makes none and 1 makes one.
    void Open(int debugWindow)
    {
        settings.System.DebugWindow = debugWindow;
        // Each lambda reads the globals at the moment it is called, so a later change to g_system
        // reaches the window's values.
        manager.SetVariableSources([] { return Listed(g_system); }, [] { return Listed(g_play); });
        manager.Initialize();
    }

    Platform::VideoSystem video;
    Setting::SettingManager settings;
    Debug::DebugManager manager;
};

} // namespace

TEST_F(DebugWindowTest, OffMeansNoWindowForTheWholeRun)
{
    Open(0);
    EXPECT_EQ(manager.GetWindow(), nullptr);
    Debug::DebugManager::Log("dropped\n");
    Debug::DebugManager::SetScriptPosition("a.qv", 3);
    manager.Tick();
    EXPECT_EQ(manager.GetWindow(), nullptr);
}

TEST_F(DebugWindowTest, OnShowsEveryMessageInCallOrderWithOneLineBreak)
{
    Open(1);
    Debug::DebugDlg* window = manager.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->GetWindowId(), 0u);
    Debug::DebugManager::Log("Draw: clear failed.\n");
    Debug::DebugManager::Log("フルスクリーン化できません");
    EXPECT_EQ(window->GetLog(), "Draw: clear failed.\nフルスクリーン化できません\n");
    manager.Tick(); // draws with ImGui

    window->ClearLog(); // "ログクリア"
    EXPECT_EQ(window->GetLog(), "");
    Debug::DebugManager::Log("next");
    EXPECT_EQ(window->GetLog(), "next\n");

    Debug::DebugManager::SetScriptPosition("prologue.qv", 42);
    EXPECT_EQ(window->GetScriptFile(), "prologue.qv");
    EXPECT_EQ(window->GetScriptLine(), "42");
}

TEST_F(DebugWindowTest, TheWindowLeavesTheCursorToTheGame)
{
    Open(1);
    ASSERT_NE(manager.GetWindow(), nullptr);
    // The game hides the system cursor to draw its own; the debug window's
    // frames must not bring the arrow back.
    SDL_ShowCursor(SDL_DISABLE);
    for (int i = 0; i < 3; ++i) {
        g_now += 400;
        manager.Tick();
    }
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SDL_ShowCursor(SDL_ENABLE);
}

TEST_F(DebugWindowTest, ClosedWindowIsReachedByNothing)
{
    Open(1);
    ASSERT_NE(manager.GetWindow(), nullptr);
    // An id one higher can never be this window's id, so this close must leave the window in
    // place.
    manager.OnWindowClose(manager.GetWindow()->GetWindowId() + 1); // not ours
    ASSERT_NE(manager.GetWindow(), nullptr);
    manager.OnWindowClose(manager.GetWindow()->GetWindowId());
    EXPECT_EQ(manager.GetWindow(), nullptr);
    Debug::DebugManager::Log("after close\n");
    Debug::DebugManager::SetScriptPosition("a.qv", 1);
    manager.Tick();
}

TEST_F(DebugWindowTest, EscapeInTheWindowClosesIt)
{
    Open(1);
    ASSERT_NE(manager.GetWindow(), nullptr);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = manager.GetWindow()->GetWindowId();
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    Platform::Event event;
    // Draining the queue hands the pushed Escape to the window, and the window is found gone after
    // the next Tick.
    while (Platform::PollEvent(event)) {
    }
    manager.Tick();
    EXPECT_EQ(manager.GetWindow(), nullptr);
}

TEST_F(DebugWindowTest, WatchesListSortedNamesAndRefreshEvery300ms)
{
    Open(1);
    Debug::DebugDlg* window = manager.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetNames(true), (std::vector<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(window->GetNames(false), (std::vector<std::string>{"フォト1"}));

    manager.Tick();
    // A watch slot that has had nothing chosen shows "0".
    EXPECT_EQ(window->GetWatchValue(true, 0), "0"); // nothing chosen
    ASSERT_TRUE(window->SelectWatch(true, 0, "zeta"));
    ASSERT_TRUE(window->SelectWatch(false, 2, "フォト1"));
    // Only names that were listed when the window opened can be chosen, so this one is refused.
    EXPECT_FALSE(window->SelectWatch(true, 1, "created later"));

    // The last refresh was at 1000; at 1299 no refresh is due yet, and at 1300 (300 ms on) the
    // chosen values appear.
    g_now += 299;
    manager.Tick();
    EXPECT_EQ(window->GetWatchValue(true, 0), "0"); // not refreshed yet
    g_now += 1;
    manager.Tick();
    EXPECT_EQ(window->GetWatchValue(true, 0), "3");
    EXPECT_EQ(window->GetWatchValue(false, 2), "7");

    // After this change the watch on "zeta" shows 0, and "new" is not added to the list of two
    // names.
    g_system.erase("zeta"); // a name that is gone shows 0
    g_system["new"] = 5;    // names created later are not listed
    g_now += 300;
    manager.Tick();
    EXPECT_EQ(window->GetWatchValue(true, 0), "0");
    EXPECT_EQ(window->GetNames(true).size(), 2u);
}

TEST(DebugDlg, LogIsCappedAtLineStarts)
{
    Debug::DebugDlg dialog(nullptr, nullptr);
    // Each line is 100 bytes (99 x's and a newline), and 4000 lines are written to push the log
    // past MaxLogBytes.
    const std::string line(99, 'x');
    for (int i = 0; i < 4000; ++i)
        dialog.AddLog(line + "\n");
    dialog.AddLog("last");
    const std::string log = dialog.GetLog();
    EXPECT_LE(log.size(), Debug::DebugDlg::MaxLogBytes);
    EXPECT_GT(log.size(), Debug::DebugDlg::MaxLogBytes / 2);
    // The log is trimmed at a line start, so it still begins with a whole line; "last" comes back
    // with one line break added.
    EXPECT_EQ(log.substr(0, 100), line + "\n");
    EXPECT_EQ(log.substr(log.size() - 5), "last\n");
}
