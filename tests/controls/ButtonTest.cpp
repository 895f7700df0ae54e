/*
 * Tests control event dispatch and the base rectangle hit test, then the button: its pointer state
 * machine, click sound, look per state, zoom click effect, unknown effects, a missing picture,
 * polygon hit regions, cursor requests, and loading from a compiled definition. The button tests
 * use the control fixture. MakeButton builds a button at a position with an optional effect.
 * EventLog records raised events as "name:event" strings. BeginFrame, EndFrame and At capture
 * drawn pixels. Each button is finalized at the end of its case.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Button.h"
#include "graphics/TextureBoard.h"
#include "objects/ObjectLoader.h"
#include "tests/controls/ControlFixture.h"

using namespace Controls;
using Testing::EventLog;

namespace {

// Records which of two handler methods ran, in the order they ran.
struct Counter {
    void First(Control*) { calls.push_back(1); }
    void Second(Control*) { calls.push_back(2); }
    std::vector<int> calls;
};

// Click gets Second and then First. The null handler is not run, and MouseEnter's handler stays
// separate, so raising Click runs 2 and then 1.
TEST(ControlEvents, EveryHandlerOfAnIdRunsInBindingOrder)
{
    Counter counter;
    Control control;
    control.SetEventHandler(Click, Bind(&counter, &Counter::Second));
    control.SetEventHandler(MouseEnter, Bind(&counter, &Counter::First));
    control.SetEventHandler(Click, Bind(&counter, &Counter::First));
    control.SetEventHandler(Click, nullptr);
    control.RaiseEvent(Click);
    EXPECT_EQ(counter.calls, (std::vector<int>{2, 1}));
    control.RaiseEvent(ValueChanged); // no handler: nothing
    EXPECT_EQ(counter.calls.size(), 2u);
}

// A delegate bound with a null owner or a null method is kept but calls nothing when raised.
TEST(ControlEvents, DelegateWithoutOwnerOrMethodCallsNothing)
{
    Counter counter;
    Control control;
    control.SetEventHandler(Click, Bind<Counter>(nullptr, &Counter::First));
    control.SetEventHandler(Click, Bind<Counter>(&counter, nullptr));
    control.RaiseEvent(Click);
    EXPECT_TRUE(counter.calls.empty());
}

// x 10.9 + offset 0.5 = 11.4, truncated to 11. The hit area covers x 11 to 14 and y 5 to 6, so x
// 15 and y 7 are excluded far edges. OnMouseMove sets hover from the same test.
TEST(ControlEvents, BaseHitTestTruncatesPositionAndExcludesFarEdges)
{
    Control control;
    control.x = 10.9f;
    control.offsetX = 0.5f; // 11.4 -> 11
    control.y = 5.0f;
    control.width = 4;
    control.height = 2;
    const Utility::Point in{11, 5}, lastIn{14, 6}, right{15, 5}, below{11, 7}, left{10, 5};
    EXPECT_EQ(control.HitTest(&in), 1);
    EXPECT_EQ(control.HitTest(&lastIn), 1);
    EXPECT_EQ(control.HitTest(&right), 0);
    EXPECT_EQ(control.HitTest(&below), 0);
    EXPECT_EQ(control.HitTest(&left), 0);
    control.OnMouseMove(&in);
    EXPECT_EQ(control.hover, 1);
    control.OnMouseMove(&left);
    EXPECT_EQ(control.hover, 0);
}

class ButtonTest : public Testing::ControlFixture {};

// One synthetic pointer step: m move, d press, u release, U update.
struct Step {
    char op;
    bool inside;
};

// passive, enabled, checked and alpha are set before the steps run. state and events are what the
// button must show afterwards.
struct MachineCase {
    const char* what;
    int passive;
    int enabled;
    int checked;
    int alpha;
    std::vector<Step> steps;
    int state;
    std::vector<std::string> events;
};

TEST_F(ButtonTest, StateMachineFollowsThePointer)
{
    // Note the cases below. A release inside clicks even when the press was elsewhere. A press
    // inside followed by a release outside ends Normal with no event. Alpha 254 ignores all input.
    // A checked button returns to Pressed on every Update.
    const std::vector<MachineCase> cases = {
        {"enter", 0, 1, 0, 255, {{'m', true}}, Hover, {"b:enter"}},
        {"enter once for two moves", 0, 1, 0, 255, {{'m', true}, {'m', true}}, Hover, {"b:enter"}},
        {"enter then leave", 0, 1, 0, 255, {{'m', true}, {'m', false}}, Normal, {"b:enter", "b:leave"}},
        {"leave without enter raises nothing", 0, 1, 0, 255, {{'m', false}}, Normal, {}},
        {"press inside", 0, 1, 0, 255, {{'d', true}}, Hover, {}},
        {"press and release inside", 0, 1, 0, 255, {{'d', true}, {'u', true}}, Pressed, {"b:click"}},
        {"release inside after a press elsewhere", 0, 1, 0, 255, {{'d', false}, {'u', true}}, Pressed, {"b:click"}},
        {"press inside, release outside", 0, 1, 0, 255, {{'d', true}, {'u', false}}, Normal, {}},
        {"move over a pressed button enters again", 0, 1, 0, 255, {{'u', true}, {'m', true}}, Hover,
         {"b:click", "b:enter"}},
        {"passive hovers but never clicks", 1, 1, 0, 255, {{'m', true}, {'d', true}, {'u', true}}, Hover,
         {"b:enter"}},
        {"passive leaves", 1, 1, 0, 255, {{'m', true}, {'m', false}}, Normal, {"b:enter", "b:leave"}},
        {"disabled raises nothing", 0, 0, 0, 255, {{'m', true}, {'d', true}, {'u', true}}, Normal, {}},
        {"alpha 254 is deaf", 0, 1, 0, 254, {{'m', true}, {'d', true}, {'u', true}}, Normal, {}},
        {"checked is pressed at every update", 0, 1, 1, 255, {{'U', false}}, Pressed, {}},
        {"checked hovers until the next update", 0, 1, 1, 255, {{'U', false}, {'m', true}}, Hover, {"b:enter"}},
        {"checked back to pressed", 0, 1, 1, 255, {{'m', true}, {'U', false}}, Pressed, {"b:enter"}},
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = MakeButton("b", 10.0f, 10.0f);
        EventLog log;
        log.Bind(*button);
        button->passive = c.passive;
        button->enabled = c.enabled;
        button->checked = c.checked;
        button->alpha = c.alpha;
        // The button at (10, 10) covers (15, 15). (50, 40) lies outside it.
        const Utility::Point in{15, 15}, out{50, 40};
        for (const Step& s : c.steps) {
            const Utility::Point* p = s.inside ? &in : &out;
            switch (s.op) {
            case 'm': button->OnMouseMove(p); break;
            case 'd': button->OnLeftButtonDown(p); break;
            case 'u': button->OnLeftButtonUp(p); break;
            // The 'U' step lands here.
            default: button->Update(); break;
            }
        }
        EXPECT_EQ(button->state, c.state);
        EXPECT_EQ(log.events, c.events);
        button->Finalize();
    }
}

// Only the release plays the sound. A button whose clickSound was never set plays nothing, even
// for a full click.
TEST_F(ButtonTest, ClickPlaysItsSoundAndAButtonWithoutOneIsSilent)
{
    WriteSoundEffect("click");
    const auto sounds = StartSounds();
    auto silent = MakeButton("quiet", 10.0f, 10.0f);
    const Utility::Point in{15, 15};
    silent->OnLeftButtonDown(&in);
    silent->OnLeftButtonUp(&in);
    EXPECT_FALSE(sounds->Exists("click"));
    silent->Finalize();

    auto button = MakeButton("b", 10.0f, 10.0f);
    button->clickSound = "click";
    button->OnLeftButtonDown(&in);
    EXPECT_FALSE(sounds->Exists("click")) << "the press alone plays nothing";
    button->OnLeftButtonUp(&in);
    EXPECT_TRUE(sounds->Exists("click"));
    EXPECT_FALSE(sounds->IsStopped("click"));
    button->Finalize();
}

TEST_F(ButtonTest, LookDrawnFollowsStateCheckedAndEnabled)
{
    struct LookCase {
        int state, checked, enabled;
        uint32_t colour;
    };
    // Normal is red, Hover green, Pressed and Zooming blue. A checked button draws blue even while
    // hovered. A disabled button draws grey whatever its state. x 9 and x 30 lie just outside the
    // 20-wide button at x 10.
    const LookCase cases[] = {
        {Normal, 0, 1, kRed}, {Hover, 0, 1, kGreen}, {Pressed, 0, 1, kBlue}, {Zooming, 0, 1, kBlue},
        {Normal, 1, 1, kBlue}, {Hover, 1, 1, kBlue}, {Hover, 0, 0, kGrey}, {Normal, 1, 0, kGrey},
    };
    for (const LookCase& c : cases) {
        auto button = MakeButton("b", 10.0f, 10.0f);
        button->state = c.state;
        button->checked = c.checked;
        button->enabled = c.enabled;
        button->Update();
        button->state = c.state; // the update moves checked buttons to pressed
        BeginFrame(0xFF000000u);
        button->Draw();
        const auto px = EndFrame();
        EXPECT_EQ(At(px, 15, 15), c.colour) << c.state << " " << c.checked << " " << c.enabled;
        EXPECT_EQ(At(px, 9, 15), 0u);
        EXPECT_EQ(At(px, 30, 15), 0u);
        button->Finalize();
    }
}

TEST_F(ButtonTest, ZoomClicksExactlyFifteenUpdatesLaterAndIgnoresTheMouseMeanwhile)
{
    // The release raises "started" and moves to Zooming. The zoom board is placed where the button
    // was at that moment.
    auto button = MakeButton("z", 10.0f, 10.0f, Button::ZoomEffect);
    EventLog log;
    log.Bind(*button);
    const Utility::Point in{15, 15};
    button->OnLeftButtonUp(&in);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"z:started"}));
    EXPECT_EQ(button->state, Zooming);
    ASSERT_NE(button->GetZoomBoard(), nullptr);
    EXPECT_EQ(button->GetZoomBoard()->x, 10);
    EXPECT_EQ(button->GetZoomBoard()->y, 10);

    // During updates 1 to 14, mouse input is ignored. Zoom alpha falls by 17 each update (down to
    // 255 - 238 = 17), and the scale grows by 1/30 each update.
    for (int i = 1; i < Button::ZoomUpdates; ++i) {
        button->Update();
        button->OnLeftButtonUp(&in);
        button->OnMouseMove(&in);
        ASSERT_TRUE(log.events.empty()) << "update " << i;
        EXPECT_EQ(button->GetZoomAlpha(), 255 - 17 * i);
    }
    EXPECT_NEAR(button->GetZoomBoard()->scale, 1.0f + 14.0f / 30.0f, 1e-5f);
    // The 15th update raises the click, returns to Normal and leaves the scale at 1 + 15/30 = 1.5.
    button->Update();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"z:click"}));
    EXPECT_EQ(button->state, Normal);
    EXPECT_NEAR(button->GetZoomBoard()->scale, 1.5f, 1e-5f);

    // A later zoom starts where the first one did, even after a move.
    button->x = 30.0f;
    // Click restarts the zoom at the stored board x of 10, not at the new x of 30, with scale 1
    // and alpha 255 again.
    button->Click();
    EXPECT_EQ(button->GetZoomBoard()->x, 10);
    EXPECT_FLOAT_EQ(button->GetZoomBoard()->scale, 1.0f);
    EXPECT_EQ(button->GetZoomAlpha(), 255);
    button->Finalize();
}

TEST_F(ButtonTest, ZoomBoardIsDrawnInScreenPixelsOverTheButton)
{
    // The zoom board is drawn at the click position (15, 15). The moved button at x 40 is drawn at
    // (45, 15). Both show the pressed look.
    auto button = MakeButton("z", 10.0f, 10.0f, Button::ZoomEffect);
    button->Click();
    button->x = 40.0f; // the zoom stays where the click was
    BeginFrame(0xFF000000u);
    button->Draw();
    const auto px = EndFrame();
    EXPECT_EQ(At(px, 15, 15), kBlue);  // zoom board, pressed look
    EXPECT_EQ(At(px, 45, 15), kBlue);  // the button itself while zooming
    button->Finalize();
}

TEST_F(ButtonTest, UnknownEffectClicksAtOnceAndStaysAlive)
{
    // LogCapture collects log output so the warning text can be checked.
    Testing::LogCapture capture;
    auto button = MakeButton("u", 10.0f, 10.0f, "回転");
    EventLog log;
    log.Bind(*button);
    const Utility::Point in{15, 15};
    // An unknown effect name raises "started" and then "click" at once, with no zoom state in
    // between.
    button->OnLeftButtonUp(&in);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"u:started", "u:click"}));
    EXPECT_EQ(button->state, Normal);
    button->OnMouseMove(&in);
    button->OnLeftButtonUp(&in);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"u:enter", "u:started", "u:click"}));
    // find and rfind agree only when the message occurs once, so the second click logged nothing
    // new.
    EXPECT_EQ(capture.All().find("unknown click effect"), capture.All().rfind("unknown click effect"))
        << "logged once";
    EXPECT_TRUE(capture.Contains("Button: unknown click effect.(u: 回転)"));
    button->Finalize();
}

TEST_F(ButtonTest, MissingPictureIsNeverHitAndZoomStillEnds)
{
    // The button is reinitialized with an image file that does not exist. This leaves its width at
    // 0, so HitTest fails everywhere.
    auto button = MakeButton("m", 10.0f, 10.0f, Button::ZoomEffect);
    button->Finalize();
    button->imageFile = "missing.png";
    button->Initialize();
    EXPECT_EQ(button->width, 0);
    const Utility::Point in{15, 15};
    EXPECT_EQ(button->HitTest(&in), 0);
    EventLog log;
    log.Bind(*button);
    // Even with no picture, the zoom effect finishes on the spot: both events fire and the state
    // is Normal without any updates.
    button->Click(); // an owner clicking on the player's behalf
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"m:started", "m:click"}));
    EXPECT_EQ(button->state, Normal);
}

TEST_F(ButtonTest, PolygonRegionReplacesTheRectangle)
{
    auto button = MakeButton("p", 0.0f, 0.0f);
    // A diamond around (10, 10), in absolute game pixels.
    button->SetHitRegion(PolygonRegion::Create({{10, 0}, {20, 10}, {10, 20}, {0, 10}}));
    ASSERT_NE(button->GetHitRegion(), nullptr);
    const Utility::Point centre{10, 10}, corner{1, 1}, belowRect{10, 15};
    EXPECT_EQ(button->HitTest(&centre), 1);
    EXPECT_EQ(button->HitTest(&corner), 0); // inside the rectangle, outside the diamond
    EXPECT_EQ(button->HitTest(&belowRect), 1); // outside the 20 x 10 rectangle, inside the diamond
    // An alpha below 255 turns hits off here too. Finalize drops the region.
    button->alpha = 200;
    EXPECT_EQ(button->HitTest(&centre), 0);
    button->Finalize();
    EXPECT_EQ(button->GetHitRegion(), nullptr);
}

// Points are tested at pixel centres with the even-odd rule. In the 0 to 4 square, pixel 3 tests
// at 3.5, which is inside, and pixel 4 tests at 4.5, which is outside.
TEST(PolygonRegion, EvenOddAtPixelCentres)
{
    // Square 0..4: pixels 0..3 in, 4 out (centre 4.5 is past the edge).
    const auto square = PolygonRegion::Create({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->Contains({0, 0}));
    EXPECT_TRUE(square->Contains({3, 3}));
    EXPECT_FALSE(square->Contains({4, 0}));
    EXPECT_FALSE(square->Contains({-1, 2}));
    // A pentagram: its inner pentagon is crossed twice and is out.
    const auto star = PolygonRegion::Create({{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}});
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->Contains({50, 50}));
    EXPECT_TRUE(star->Contains({50, 10}));
    EXPECT_TRUE(star->Contains({10, 38}));
}

TEST(PolygonRegion, FewerThanThreePointsIsRefusedWithAMessage)
{
    Testing::LogCapture capture;
    // Fewer than three points gives null and a log line with the point count. The checked message
    // is the one from the two-point call.
    EXPECT_EQ(PolygonRegion::Create({{0, 0}, {5, 5}}), nullptr);
    EXPECT_EQ(PolygonRegion::Create({}), nullptr);
    EXPECT_TRUE(capture.Contains("PolygonRegion: a hit region needs three points or more.(2)"));
}

TEST_F(ButtonTest, CursorKindFollowsThePointer)
{
    auto button = MakeButton("c", 10.0f, 10.0f);
    auto other = MakeButton("o", 40.0f, 30.0f);
    const Utility::Point in{15, 15};
    // decorater->Update starts a fresh round of cursor requests. Within one round, the hand
    // request from the hovered button beats the other button's arrow request.
    decorater->Update();
    button->OnMouseMove(&in);
    other->OnMouseMove(&in); // outside the other: an arrow request, which loses
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Hand);
    EXPECT_EQ(decorater->GetSystemKind(), Input::MouseDecorater::Hand);
    const Utility::Point out{50, 5};
    // In the next round the pointer is outside, so the arrow is requested and shown.
    decorater->Update();
    button->OnMouseMove(&out);
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Arrow);
    EXPECT_EQ(decorater->GetSystemKind(), Input::MouseDecorater::Arrow);
    // A passive button never asks for the hand.
    decorater->Update();
    button->passive = 1;
    button->OnMouseMove(&in);
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Arrow);
    button->Finalize();
    other->Finalize();
}

TEST_F(ButtonTest, LoaderBuildsAButtonFromACompiledDefinition)
{
    // The compiled definition is read from the build directory. The dynamic_cast checks that the
    // loader built a Button.
    auto* object = Objects::ObjectLoader().Load(
        (Testing::BinaryDir() / "test-fixtures" / "objects" / "button_effect.qvobj").string());
    auto* button = dynamic_cast<Button*>(object);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->name, "start");
    EXPECT_EQ(button->effect, Button::ZoomEffect);
    EXPECT_EQ(button->imageFile, "buttons.png");
    EXPECT_EQ(button->pressed.v, 80);
    // GetWidth is 120, taken from the loaded definition.
    EXPECT_EQ(button->GetWidth(), 120);
    button->Finalize();
    delete button;
}

} // namespace
