/*
 * Tests how ObjectManager picks the object under a mouse point and hands it the left-button press.
 * Pad is a sized control that logs each press as "name@x,y" and can run a callback. Cover is a
 * plain object spanning the whole area, and Press builds a point and passes it to the manager the
 * way input would. The tests cover truncated positions and half-open edges, priority between
 * layers and insertion order, invisible controls, a handler that empties the layers mid-press, and
 * how long the manager stays registered as an input listener.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Control.h"
#include "input/InputManager.h"
#include "objects/ObjectManager.h"

using Objects::ObjectManager;

namespace {

class Pad : public Controls::Control {
public:
    Pad(std::vector<std::string>& log, std::string n, float px, float py, int w, int h)
        : m_log(log), m_w(w), m_h(h)
    {
        name = std::move(n);
        x = px;
        y = py;
    }
    int GetWidth() const override { return m_w; }
    int GetHeight() const override { return m_h; }
    // Logs the point exactly as received, so tests see both which control took the press and that
    // the coordinates passed through unchanged; onPress runs after logging, so a handler that
    // clears the manager still leaves its entry.
    void OnLeftButtonDown(const Utility::Point* p) override
    {
        m_log.push_back(name + "@" + std::to_string(p->x) + "," + std::to_string(p->y));
        if (onPress)
            onPress();
    }
    std::function<void()> onPress;

private:
    std::vector<std::string>& m_log;
    int m_w, m_h;
};

// Not a control: never takes the press even when it covers the point.
class Cover : public Objects::Object {
public:
    int GetWidth() const override { return 2000; }
    int GetHeight() const override { return 2000; }
};

void Press(ObjectManager& manager, int x, int y)
{
    const Utility::Point p{x, y};
    manager.OnLeftButtonDown(&p);
}

TEST(HitTest, FractionalPositionTruncatesAndEdgesAreHalfOpen)
{
    std::vector<std::string> log;
    ObjectManager manager;
    auto* pad = new Pad(log, "pad", 10.9f, 5.2f, 20, 10);
    manager.Add(pad, 20);
    struct Case {
        int x, y;
        bool hit;
    };
    // Worked bounds: x 10.9 truncates to 10 and width 20 covers 10..29, so 29 hits and 30 misses;
    // y 5.2 truncates to 5 and height 10 covers 5..14, so 15 misses.
    const Case cases[] = {{10, 5, true},  {29, 14, true}, {30, 5, false}, {10, 15, false},
                          {9, 5, false},  {10, 4, false}, {20, 10, true}, {29, 15, false}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.HitTest(c.x, c.y) == pad, c.hit) << c.x << "," << c.y;

    pad->offsetX = -0.5f; // 10.4 still truncates to 10
    EXPECT_EQ(manager.HitTest(10, 5), pad);
    // With offsetX -1, x is 10.9 - 1.0 = 9.9, which truncates to 9, so the covered columns become
    // 9..28 and 29 now misses.
    pad->offsetX = -1.0f;
    EXPECT_EQ(manager.HitTest(9, 5), pad);
    EXPECT_EQ(manager.HitTest(29, 5), nullptr);
}

TEST(HitTest, TopmostLayerThenFirstAddedAndOnlyOneControlGetsThePress)
{
    std::vector<std::string> log;
    ObjectManager manager;
    manager.Add(new Cover, 24);
    manager.Add(new Pad(log, "ui", 0, 0, 100, 100), 20);
    manager.Add(new Pad(log, "front", 50, 50, 100, 100), 24);
    manager.Add(new Pad(log, "first", 200, 0, 50, 50), 3);
    manager.Add(new Pad(log, "second", 200, 0, 50, 50), 3);
    // Cover on layer 24 lies under every point but is not a control, so: (60,60) goes to "front"
    // on 24 over "ui" on 20; (10,10) goes to "ui"; (210,10) goes to "first", added before "second"
    // on the same layer; (500,500) reaches no control.
    Press(manager, 60, 60);
    Press(manager, 10, 10);
    Press(manager, 210, 10);
    Press(manager, 500, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"front@60,60", "ui@10,10", "first@210,10"}));
}

TEST(HitTest, InvisibleControlStillTakesThePress)
{
    std::vector<std::string> log;
    ObjectManager manager;
    auto* hidden = new Pad(log, "hidden", 0, 0, 10, 10);
    hidden->visible = 0;
    manager.Add(hidden, 24);
    manager.Add(new Pad(log, "below", 0, 0, 10, 10), 0);
    Press(manager, 5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"hidden@5,5"}));
}

TEST(HitTest, HandlerThatEmptiesTheLayersDuringThePress)
{
    std::vector<std::string> log;
    ObjectManager manager;
    auto* pad = new Pad(log, "quit", 0, 0, 10, 10);
    // Clear deletes "under" while the press is still being delivered; the log holding only "quit"
    // shows delivery does not go on to the freed object.
    pad->onPress = [&] { manager.Clear(); };
    manager.Add(pad, 24);
    manager.Add(new Pad(log, "under", 0, 0, 10, 10), 24);
    Press(manager, 1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"quit@1,1"}));
    EXPECT_EQ(manager.Find("under"), nullptr);
}

TEST(HitTest, ManagerListensFromConstructionUntilReleased)
{
    Input::InputManager input;
    const Input::IMouseListener* goneMouse = nullptr;
    const Input::IKeyboardListener* goneKeys = nullptr;
    {
        ObjectManager manager;
        goneMouse = &manager;
        goneKeys = &manager;
        // Construction alone registers the manager once for mouse and keyboard, with no explicit
        // add.
        EXPECT_EQ(input.MouseListenerCount(&manager), 1u);
        EXPECT_EQ(input.KeyboardListenerCount(&manager), 1u);
        // A second registration would deliver each press twice: ignored.
        input.AddMouseListener(&manager);
        input.AddKeyboardListener(&manager);
        EXPECT_EQ(input.MouseListenerCount(&manager), 1u);
        EXPECT_EQ(input.KeyboardListenerCount(&manager), 1u);
        manager.ReleaseAll();
        EXPECT_EQ(input.MouseListenerCount(&manager), 0u);
        // Listening again after a release is up to the owner; the destructor
        // releases once more.
        input.AddMouseListener(&manager);
    }
    // The manager is gone; the input manager no longer holds it.
    EXPECT_EQ(input.MouseListenerCount(goneMouse), 0u);
    // Even after the re-add at the end of the scope, destruction leaves no registration behind, so
    // the input manager keeps no pointer to freed memory.
    EXPECT_EQ(input.KeyboardListenerCount(goneKeys), 0u);
}

} // namespace
