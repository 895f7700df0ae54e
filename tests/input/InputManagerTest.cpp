#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "platform/Events.h"
#include "platform/Display.h"
#include "platform/InputDevice.h"
#include "platform/Window.h"
#include "tests/support/SdlEvents.h"

namespace {

class Recorder : public Input::IMouseListener, public Input::IKeyboardListener {
public:
    explicit Recorder(std::vector<std::string>& log, std::string name = "")
        : m_log(log), m_name(std::move(name)) {}
    void OnKeyDown(int key) override { Add("down " + std::to_string(key)); }
    void OnKeyUp(int key) override { Add("up " + std::to_string(key)); }
    void OnLeftButtonDown(const Utility::Point* p) override { Add("ldown", p); }
    void OnLeftButtonUp(const Utility::Point* p) override { Add("lup", p); }
    void OnRightButtonDown(const Utility::Point* p) override { Add("rdown", p); }
    void OnRightButtonUp(const Utility::Point* p) override { Add("rup", p); }
    void OnWheel(int delta) override { Add("wheel " + std::to_string(delta)); }
    void OnMouseMove(const Utility::Point* p) override { Add("move", p); }

    std::function<void()> onEvent;

private:
    void Add(const std::string& text, const Utility::Point* p = nullptr)
    {
        std::string line = m_name + text;
        if (p != nullptr)
            line += " " + std::to_string(p->x) + "," + std::to_string(p->y);
        m_log.push_back(line);
        if (onEvent)
            onEvent();
    }
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A real SDL window (dummy driver) as the main window; events are pushed into
// SDL's queue as the system would deliver them.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(video.Ok());
        ASSERT_TRUE(window.Create("input", {1024, 576}, Platform::Window::Kind::Main));
        Platform::InputDevice::Get().SetMainWindowId(window.GetId());
        Platform::InputDevice::Get().SetFocused(false);
        input.Initialize();
        input.SetViewState(false, {1024, 576}, {1024, 576});
        Focus(true);
    }
    // The device keeps the pointer's place across windows: put it back where
    // a new process starts, so that the next test sees no move it did not
    // make. Only the window layer reads it: the test's listeners are gone.
    void TearDown() override
    {
        Move(0, 0);
        Platform::Event event;
        while (Platform::PollEvent(event)) {
        }
        Platform::InputDevice::Get().SetMainWindowId(0);
    }

    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    void Focus(bool on, uint32_t windowId = 0) { Testing::PushFocus(windowId != 0 ? windowId : window.GetId(), on); }
    void Key(SDL_Scancode code, bool down, uint32_t windowId = 0)
    {
        Testing::PushKey(windowId != 0 ? windowId : window.GetId(), code, down);
    }
    void Button(uint8_t button, bool down, int x, int y) { Testing::PushButton(window.GetId(), button, down, x, y); }
    void Move(int x, int y) { Testing::PushMove(window.GetId(), x, y); }
    void Wheel(int y, bool flipped = false) { Testing::PushWheel(window.GetId(), y, flipped); }
    // One frame: the window layer's events, then the input manager's poll and dispatch.
    void Frame()
    {
        Platform::Event event;
        while (Platform::PollEvent(event)) {
        }
        input.Update();
    }

    Platform::VideoSystem video;
    Platform::Window window;
    Input::InputManager input;
    std::vector<std::string> log;
};

} // namespace

TEST_F(InputTest, KeyEdgesOncePerPressWithoutRepeat)
{
    Recorder r(log);
    input.AddKeyboardListener(&r);
    input.AddKeyboardListener(&r); // kept once
    Frame();
    Key(SDL_SCANCODE_RETURN, true);
    Frame();
    Frame(); // held: nothing more
    Frame();
    Key(SDL_SCANCODE_RETURN, false);
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 28", "up 28"}));
    EXPECT_EQ(Input::DIK_RETURN, 28);
}

// Presses and releases that come faster than the frames are latched from the
// events: each frame reports at most one edge of a key or button, and the
// rest follow in the next frames, so no press is lost or merged away.
TEST_F(InputTest, EdgesInsideOneFrameAreLatched)
{
    Recorder r(log);
    input.AddKeyboardListener(&r);
    input.AddMouseListener(&r);
    Move(5, 6);
    Frame();
    struct Case {
        const char* name;
        bool startDown;              // held before the frame
        std::vector<bool> events;    // within one frame
        std::vector<std::string> perFrame; // what each following frame reports
    };
    const Case cases[] = {
        {"press+release", false, {true, false}, {"D", "U", ""}},
        {"release+press", true, {false, true}, {"U", "D", ""}},
        {"press+release+press", false, {true, false, true}, {"D", "U", "D", ""}},
        {"three clicks in a stalled frame", false, {true, false, true, false, true, false},
         {"D", "U", "D", "U", "D", "U", ""}},
    };
    for (const bool mouse : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mouse ? "left button " : "key ") + c.name);
            auto send = [&](bool down) {
                if (mouse)
                    Button(SDL_BUTTON_LEFT, down, 5, 6);
                else
                    Key(SDL_SCANCODE_SPACE, down);
            };
            if (c.startDown) {
                send(true);
                Frame();
            }
            log.clear();
            for (const bool down : c.events)
                send(down);
            std::vector<std::string> seen;
            for (size_t i = 0; i < c.perFrame.size(); ++i) {
                Frame();
                std::string frame;
                for (const std::string& line : log)
                    frame += line == (mouse ? "ldown 5,6" : "down 57") ? "D" : line == (mouse ? "lup 5,6" : "up 57") ? "U" : "?";
                seen.push_back(frame);
                log.clear();
            }
            EXPECT_EQ(seen, c.perFrame);
            // Leave the key or button up for the next case.
            if (mouse ? input.IsButtonDown(0) : input.IsKeyDown(Input::DIK_SPACE)) {
                send(false);
                Frame();
            }
        }
    }
}

TEST_F(InputTest, AStalledFrameWithThreeClicksActsOnEachClick)
{
    // A listener that acts on a click as the scenes do: once per frame, when
    // the input is still available.
    struct Clicker : Input::IMouseListener {
        Input::InputManager* input = nullptr;
        int clicks = 0;
        void OnLeftButtonUp(const Utility::Point*) override
        {
            if (input->inputAvailable == 0)
                return;
            input->inputAvailable = 0;
            ++clicks;
        }
    } clicker;
    clicker.input = &input;
    input.AddMouseListener(&clicker);
    Frame();
    // The frame stalls for 200 ms while the player clicks three times.
    Uint32 t = 1000;
    for (int i = 0; i < 3; ++i) {
        for (const bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = window.GetId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.timestamp = t;
            e.button.x = 40;
            e.button.y = 50;
            t += 33;
            Push(e);
        }
    }
    for (int frame = 0; frame < 8; ++frame) {
        input.inputAvailable = 1; // what the scene manager does each frame
        Frame();
    }
    EXPECT_EQ(clicker.clicks, 3);
    EXPECT_FALSE(input.IsButtonDown(0));
    input.RemoveMouseListener(&clicker);
}

TEST_F(InputTest, AKeyReleasedWithoutFocusComesUpAndMashingKeepsTheFinalState)
{
    Recorder r(log);
    input.AddKeyboardListener(&r);
    Key(SDL_SCANCODE_A, true);
    Frame();
    // Focus goes while the key is held: its release is never seen as an
    // event, yet the key comes up once the window is read again.
    Focus(false);
    Frame();
    Focus(true);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 30", "up 30"}));
    EXPECT_FALSE(input.IsKeyDown(Input::DIK_A));

    // A burst far past the queue's bound still ends up, with whole pairs.
    log.clear();
    for (int i = 0; i < 100; ++i) {
        Key(SDL_SCANCODE_A, true);
        Key(SDL_SCANCODE_A, false);
    }
    for (int frame = 0; frame < Input::InputManager::MaxPendingChanges + 4; ++frame)
        Frame();
    EXPECT_FALSE(input.IsKeyDown(Input::DIK_A));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.size() % 2, 0u);
    EXPECT_EQ(log.front(), "down 30");
    EXPECT_EQ(log.back(), "up 30");
}

TEST_F(InputTest, KeysMapToScanCodes)
{
    Recorder r(log);
    input.AddKeyboardListener(&r);
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_ESCAPE, Input::DIK_ESCAPE}, {SDL_SCANCODE_F10, Input::DIK_F10},
        {SDL_SCANCODE_LCTRL, Input::DIK_LCONTROL}, {SDL_SCANCODE_RCTRL, Input::DIK_RCONTROL},
        {SDL_SCANCODE_UP, Input::DIK_UP}, {SDL_SCANCODE_A, Input::DIK_A},
        {SDL_SCANCODE_KP_ENTER, Input::DIK_NUMPADENTER}, {SDL_SCANCODE_PAGEDOWN, Input::DIK_NEXT},
    };
    for (const auto& [code, key] : keys) {
        log.clear();
        Key(code, true);
        Frame();
        Key(code, false);
        Frame();
        EXPECT_EQ(log, (std::vector<std::string>{"down " + std::to_string(key), "up " + std::to_string(key)}))
            << SDL_GetScancodeName(code);
    }
}

TEST_F(InputTest, OnlyTheFocusedMainWindowIsRead)
{
    Recorder r(log);
    input.AddKeyboardListener(&r);
    input.AddMouseListener(&r);
    Frame();
    Key(SDL_SCANCODE_A, true, window.GetId() + 7); // another window
    Frame();
    EXPECT_TRUE(log.empty());

    Key(SDL_SCANCODE_B, true);
    Frame();
    ASSERT_EQ(log.size(), 1u);
    // Focus lost: the device cannot be read and no edge repeats.
    Focus(false);
    Key(SDL_SCANCODE_C, true);
    Frame();
    Frame();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(input.IsKeyDown(Input::DIK_C));
}

TEST_F(InputTest, MouseEdgesMoveAndWheelInOrderAfterKeys)
{
    Recorder r(log);
    input.AddMouseListener(&r);
    input.AddKeyboardListener(&r);
    Move(10, 20);
    Frame();
    log.clear();
    Button(SDL_BUTTON_LEFT, true, 30, 40);
    Key(SDL_SCANCODE_Z, true);
    Wheel(1);
    Frame();
    Button(SDL_BUTTON_LEFT, false, 30, 40);
    Button(SDL_BUTTON_RIGHT, true, 30, 40);
    Wheel(-2);
    Frame();
    Button(SDL_BUTTON_RIGHT, false, 30, 40);
    Button(SDL_BUTTON_MIDDLE, true, 30, 40); // read, not dispatched
    Wheel(1, true);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "down 44", "ldown 30,40", "move 30,40", "wheel 120",
                       "lup 30,40", "rdown 30,40", "wheel -240",
                       "rup 30,40", "wheel -120"}));
    EXPECT_TRUE(input.IsButtonDown(2));
}

TEST_F(InputTest, ListenersChangedDuringAWalk)
{
    Recorder a(log, "a:"), b(log, "b:"), c(log, "c:");
    input.AddMouseListener(&a);
    input.AddMouseListener(&b);
    // a removes b and adds c at its first event: b hears nothing more, c
    // hears the events still to come.
    bool changed = false;
    a.onEvent = [&] {
        if (changed)
            return;
        changed = true;
        input.RemoveMouseListener(&b);
        input.AddMouseListener(&c);
    };
    Move(5, 5);
    Button(SDL_BUTTON_LEFT, true, 5, 5);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:ldown 5,5", "c:ldown 5,5", "a:move 5,5", "c:move 5,5"}));
    input.RemoveMouseListener(&a);
    input.RemoveMouseListener(&c);
}

TEST_F(InputTest, OneInputIsConsumedOnce)
{
    int acted = 0;
    struct Consumer : Input::IMouseListener {
        Input::InputManager* input;
        int* acted;
        void OnLeftButtonUp(const Utility::Point*) override
        {
            if (input->inputAvailable == 0)
                return;
            input->inputAvailable = 0;
            ++*acted;
        }
    } first, second;
    first.input = second.input = &input;
    first.acted = second.acted = &acted;
    input.AddMouseListener(&first);
    input.AddMouseListener(&second);
    input.inputAvailable = 1;
    Button(SDL_BUTTON_LEFT, true, 1, 1);
    Frame();
    Button(SDL_BUTTON_LEFT, false, 1, 1);
    Frame();
    EXPECT_EQ(acted, 1);
}

TEST_F(InputTest, CursorInGameCoordinatesWindowedAndFullScreen)
{
    struct Case {
        bool fullscreen;
        Utility::Size backBuffer;
        Utility::Point screen;
        Utility::Point game;
    };
    const Case cases[] = {
        {false, {1024, 576}, {100, 200}, {100, 200}},
        {true, {1920, 1080}, {960, 540}, {512, 288}}, // 16:9, no letterbox
        {true, {1280, 1024}, {640, 152}, {512, 0}},   // taller: bands above and below
        {true, {1280, 1024}, {0, 100}, {0, 41}},      // on the band: outside the game
        {true, {2560, 1080}, {320, 0}, {0, 0}},       // wider: bands left and right
        {true, {2560, 1080}, {2239, 1079}, {1023, 575}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.backBuffer.width) + "x" + std::to_string(c.backBuffer.height));
        input.SetViewState(c.fullscreen, c.backBuffer, {1024, 576});
        Move(c.screen.x, c.screen.y);
        Frame();
        const Utility::Point game = input.GetCursorPosition();
        EXPECT_EQ(game.x, c.game.x);
        if (!(c.backBuffer.height == 1024 && c.screen.y == 100))
            EXPECT_EQ(game.y, c.game.y);
        else
            EXPECT_LT(game.y, 0); // a point on the band maps outside 0..G
    }
}

// A window of the game size on a 2x screen: the drawable, and so the back
// buffer, has twice its pixels, and the pointer (in the window's logical
// units) still lands on the game point under it, both ways.
TEST_F(InputTest, CursorMapsThroughAHiDpiBackBuffer)
{
    Platform::Displays::Override({.pixelSize = [](SDL_Window*, int& w, int& h) {
        w = 2048;
        h = 1152;
        return true;
    }});
    EXPECT_FLOAT_EQ(Platform::InputDevice::Get().GetPixelRatio(), 2.0f);
    input.SetViewState(false, {2048, 1152}, {1024, 576});
    Move(300, 200);
    Frame();
    EXPECT_EQ(input.GetCursorPosition(), (Utility::Point{300, 200}));
    input.SetCursorPosition({512, 288});
    int x = 0, y = 0;
    Platform::InputDevice::Get().GetPointer(x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 288);
    Platform::Displays::Override({});
}

TEST_F(InputTest, SetCursorPositionIsTheInverseMapping)
{
    input.SetViewState(true, {2560, 1080}, {1024, 576});
    input.SetCursorPosition({512, 288});
    int x = 0, y = 0;
    Platform::InputDevice::Get().GetPointer(x, y);
    EXPECT_EQ(x, 1280);
    EXPECT_EQ(y, 540);
    EXPECT_EQ(input.GetCursorPosition(), (Utility::Point{512, 288}));

    input.SetViewState(false, {1024, 576}, {1024, 576});
    input.SetCursorPosition({7, 9});
    Platform::InputDevice::Get().GetPointer(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
}

