/*
 * Tests of Scrollbar drag, value mapping, drawing and loading, and of MultiSelect as a radio group
 * and VolumeSlider as a level bar over buttons taken from a layout. ScrollbarTest writes a 24 x 40
 * bar picture of three 8-pixel columns and builds bars with a given orientation and travel.
 * GroupTest builds a layout of side-by-side buttons plus one plain object. It clicks a button by
 * releasing the left button on it, then reads each button's checked state in layout order.
 */
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Button.h"
#include "controls/MultiSelect.h"
#include "controls/Scrollbar.h"
#include "controls/VolumeSlider.h"
#include "objects/LayoutObject.h"
#include "objects/ObjectLoader.h"
#include "tests/controls/ControlFixture.h"

using namespace Controls;
using Testing::EventLog;

namespace {

class ScrollbarTest : public Testing::ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // Track red (0..7), knob blue (8..15), dragged knob green (16..23).
        WritePicture("UI/bar.png", 24, 40, [](int x, int) {
            // Colour depends only on the column: 0..7 is the red track, 8..15 the blue knob and
            // 16..23 the green dragged knob, matching the rectangles MakeBar sets.
            return x < 8 ? 0xFFFF0000u : x < 16 ? 0xFF0000FFu : 0xFF00FF00u;
        });
    }

    // An initialised bar at (x, 0) whose travel the file gave as (start, end).
    std::unique_ptr<Scrollbar> MakeBar(int orientation, int start, int end, float x = 10.0f)
    {
        auto bar = std::make_unique<Scrollbar>();
        bar->name = "bar";
        bar->imageFile = "bar.png";
        bar->orientation = orientation;
        bar->travelStart = start;
        bar->travelEnd = end;
        // Rectangles as x, y, width, height: the track is the full 8 x 40 red column, and each
        // knob is 8 x 10 at the top of its column.
        bar->track = {0, 0, 8, 40};
        bar->knob = {8, 0, 8, 10};
        bar->knobDragged = {16, 0, 8, 10};
        bar->x = x;
        bar->Initialize();
        return bar;
    }
};

TEST_F(ScrollbarTest, VerticalDragFollowsTheCursorWithinTheTravel)
{
    // Orientation 1 moves the knob along y, over a travel of 0..200.
    auto bar = MakeBar(1, 0, 200);
    EventLog log;
    log.Bind(*bar);
    const Utility::Point grab{12, 4}, to50{12, 54}, past{12, 900}, further{12, 950}, up{12, -50};
    // A grab at y 4 on a knob at 0 stores an offset of 4. Moving to y 54 then puts the knob at 54
    // - 4 = 50, a value of 50 / 200 = 0.25.
    bar->OnLeftButtonDown(&grab);
    ASSERT_EQ(bar->dragging, 1);
    EXPECT_EQ(bar->grabOffset, 4);
    bar->OnMouseMove(&to50);
    EXPECT_EQ(bar->knobY, 50);
    EXPECT_EQ(bar->knobX, 0);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.25f);
    // Beyond the travel the knob stops at 200. The second move past the end leaves it there and
    // raises no event, so two changes are logged in all.
    bar->OnMouseMove(&past);
    bar->OnMouseMove(&further);
    EXPECT_EQ(bar->knobY, 200);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"bar:changed", "bar:changed"}));
    bar->OnMouseMove(&up);
    EXPECT_EQ(bar->knobY, 0);
    bar->OnLeftButtonUp(&further);
    EXPECT_EQ(bar->dragging, 0);
    bar->OnMouseMove(&to50);
    EXPECT_EQ(bar->knobY, 0) << "no drag after the release";
    // SetValue maps 0.5 over 0..200 to 100 without any drag.
    bar->SetValue(0.5);
    EXPECT_EQ(bar->knobY, 100);
    bar->Finalize();
}

TEST_F(ScrollbarTest, PressOutsideTheKnobOrOnAHiddenBarDoesNotDrag)
{
    auto bar = MakeBar(0, 0, 30);
    const Utility::Point beside{12, 12}, onKnob{12, 2};
    bar->OnLeftButtonDown(&beside); // on the track, below the knob
    EXPECT_EQ(bar->dragging, 0);
    // A hidden bar ignores a press even on its knob.
    bar->visible = 0;
    bar->OnLeftButtonDown(&onKnob);
    EXPECT_EQ(bar->dragging, 0);
    bar->visible = 1;
    bar->offsetX = 100.0f; // the knob is hit where it sits, without the offset
    bar->OnLeftButtonDown(&onKnob);
    EXPECT_EQ(bar->dragging, 1);
    bar->Finalize();
}

TEST_F(ScrollbarTest, ValueAndKnobOverTheTravel)
{
    struct Case {
        const char* what;
        int fileStart, fileEnd;
        int knob;
        float value;
        double set;
        int knobAfterSet;
    };
    // A reversed travel is stored in order with reversed set, and its value runs from 1 at the low
    // end to 0 at the high end. Knob 200 of 0..200 gives 0, and SetValue(0.25) gives 200 - 0.25 *
    // 200 = 150. A zero-length travel reads 0, and SetValue leaves its knob at 20.
    const Case cases[] = {
        {"plain", 0, 200, 50, 0.25f, 0.5, 100},
        {"reversed at its start", 200, 0, 0, 1.0f, 1.0, 0},
        {"reversed at its end", 200, 0, 200, 0.0f, 0.25, 150},
        // A travel that does not start at 0 runs 0..1 over the travel, and
        // SetValue keeps the knob inside it.
        {"offset travel at its start", 10, 110, 10, 0.0f, 0.0, 10},
        {"offset travel at its end", 10, 110, 110, 1.0f, 1.0, 110},
        {"offset travel halfway", 10, 110, 60, 0.5f, 0.5, 60},
        {"reversed offset travel", 110, 10, 10, 1.0f, 0.0, 110},
        {"zero length", 20, 20, 20, 0.0f, 0.7, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bar = MakeBar(0, c.fileStart, c.fileEnd);
        // Whatever order the file gave, start never exceeds end once stored.
        EXPECT_LE(bar->travelStart, bar->travelEnd);
        EXPECT_EQ(bar->reversed, c.fileStart > c.fileEnd ? 1 : 0);
        // Setting knobX directly checks the knob-to-value mapping apart from dragging; for the
        // travel 10..110, knob 60 gives (60 - 10) / 100 = 0.5.
        bar->knobX = c.knob;
        EXPECT_FLOAT_EQ(bar->GetValue(), c.value);
        bar->SetValue(c.set);
        EXPECT_EQ(bar->knobX, c.knobAfterSet);
        EXPECT_EQ(bar->knobY, 0);
        bar->Finalize();
    }
}

TEST_F(ScrollbarTest, ZeroLengthTravelDragsNowhere)
{
    // With start and end both 0 the knob cannot move, so no change event is raised and the value
    // stays 0.
    auto bar = MakeBar(1, 0, 0);
    EventLog log;
    log.Bind(*bar);
    const Utility::Point grab{12, 2}, away{12, 30};
    bar->OnLeftButtonDown(&grab);
    bar->OnMouseMove(&away);
    EXPECT_EQ(bar->knobY, 0);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    bar->Finalize();
}

TEST_F(ScrollbarTest, TrackAndKnobAreDrawnWithTheDraggedLookWhileHeld)
{
    auto bar = MakeBar(1, 0, 30);
    bar->SetValue(0.5); // knob at 15
    BeginFrame(0xFF000000u);
    bar->Draw();
    auto px = EndFrame();
    // The knob spans y 15..24 on a bar at x 10, so y 5 is track above it, y 20 is knob and y 26 is
    // track below.
    EXPECT_EQ(At(px, 12, 5), kRed);
    EXPECT_EQ(At(px, 12, 20), kBlue);
    EXPECT_EQ(At(px, 12, 26), kRed);
    const Utility::Point grab{12, 16};
    // y 16 is on the knob, so the drag starts and the knob is drawn from the green column.
    bar->OnLeftButtonDown(&grab);
    BeginFrame(0xFF000000u);
    bar->Draw();
    px = EndFrame();
    EXPECT_EQ(At(px, 12, 20), kGreen);
    bar->Finalize();
}

TEST_F(ScrollbarTest, DrawnWithItsBoardsAlphaNotItsOwn)
{
    // A layout writes its alpha into its children; the bar's pictures keep
    // their own, so a bar inside a layout at alpha 0 still shows.
    auto bar = MakeBar(1, 0, 30);
    for (int alpha : {0, 128, 255}) {
        bar->alpha = alpha;
        BeginFrame(0xFF000000u);
        bar->Draw();
        const auto px = EndFrame();
        EXPECT_EQ(At(px, 12, 2), kBlue) << alpha;  // the knob at 0
        EXPECT_EQ(At(px, 12, 20), kRed) << alpha; // the track below it
    }
    bar->Finalize();
}

TEST_F(ScrollbarTest, LoaderBuildsAReversedBarFromItsDefinition)
{
    // The definition gives a reversed travel, stored in order as 40..400 with reversed set; the
    // caller owns the returned object, hence the delete below.
    auto* object = Objects::ObjectLoader().Load(
        (Testing::BinaryDir() / "test-fixtures" / "objects" / "scrollbar.qvobj").string());
    auto* bar = dynamic_cast<Scrollbar*>(object);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->name, "log_scroll");
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->reversed, 1);
    EXPECT_EQ(bar->travelStart, 40);
    EXPECT_EQ(bar->travelEnd, 400);
    EXPECT_EQ(bar->GetHeight(), 400);
    bar->Finalize();
    delete bar;
}

class GroupTest : public Testing::ControlFixture {
protected:
    // A layout of buttons named n0, n1, ... side by side, plus a picture
    // named "pic" that no group may take.
    void Build(int count)
    {
        for (int i = 0; i < count; ++i)
            layout.AddChild(MakeButton("n" + std::to_string(i), 20.0f * i, 0.0f).release());
        auto* picture = new Objects::Object;
        picture->name = "pic";
        layout.AddChild(picture);
    }

    void ClickButton(const std::string& n)
    {
        auto* button = dynamic_cast<Button*>(layout.FindChild(n));
        ASSERT_NE(button, nullptr);
        const Utility::Point p{static_cast<int>(button->x) + 1, 1};
        // Only the release is sent, straight to the button, with no press and no layout in
        // between; the groups react to that alone.
        button->OnLeftButtonUp(&p);
    }

    std::vector<int> Checked() const
    {
        std::vector<int> out;
        // Plain objects are skipped, so the list has one entry per button in layout order.
        for (Objects::Object* child : layout.GetChildren())
            if (auto* b = dynamic_cast<Button*>(child))
                out.push_back(b->checked);
        return out;
    }

    void TearDown() override
    {
        layout.Finalize();
        ControlFixture::TearDown();
    }

    Objects::LayoutObject layout;
};

TEST_F(GroupTest, RadioGroupChecksOneAndReportsChanges)
{
    Build(3);
    MultiSelect group;
    group.name = "group";
    EventLog log;
    log.Bind(group);
    // Names that are missing or not buttons are skipped, and members keep the listed order, so
    // index 1 is n2 and index 2 is n1.
    group.AddButtons(layout, {"n0", "missing", "pic", "n2", "n1"});
    ASSERT_EQ(group.GetButtons().size(), 3u);
    EXPECT_EQ(group.GetSelectedIndex(), -1);

    group.SetSelectedIndex(1); // n2
    EXPECT_EQ(Checked(), (std::vector<int>{0, 0, 1}));
    // Selecting from code raises no changed event; only a click does.
    EXPECT_TRUE(log.events.empty());
    // An index that names no member leaves none checked, so a group can
    // show a stored value that selects nothing again.
    for (int none : {3, -1}) {
        group.SetSelectedIndex(1);
        group.SetSelectedIndex(none);
        EXPECT_EQ(group.GetSelectedIndex(), -1) << none;
        EXPECT_EQ(Checked(), (std::vector<int>{0, 0, 0})) << none;
    }
    group.SetSelectedIndex(1);

    ClickButton("n2"); // already selected
    EXPECT_TRUE(log.events.empty());
    ClickButton("n1");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"group:changed"}));
    EXPECT_EQ(Checked(), (std::vector<int>{0, 1, 0}));
    // n1 is the third usable name listed, so its index is 2 although it is second in the layout.
    EXPECT_EQ(group.GetSelectedIndex(), 2);

    // Finalize empties the group's list but leaves all four children in the layout.
    group.Finalize();
    EXPECT_TRUE(group.GetButtons().empty());
    EXPECT_EQ(layout.GetChildren().size(), 4u);
}

TEST_F(GroupTest, LevelBarLightsUpToTheClickedStep)
{
    Build(7);
    VolumeSlider bar;
    bar.name = "level";
    EventLog log;
    log.Bind(bar);
    bar.AddButtons(layout, {"n0", "n1", "n2", "n3", "n4", "n5", "n6"});

    // Clicking step 3 lights n0 through n3. Clicking it again still raises changed, unlike the
    // radio group, which stays quiet on a reselect.
    ClickButton("n3");
    EXPECT_EQ(bar.level, 3);
    EXPECT_EQ(Checked(), (std::vector<int>{1, 1, 1, 1, 0, 0, 0}));
    ClickButton("n3");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"level:changed", "level:changed"}));

    // Level 7 lies outside the steps 0..6 and is ignored, so the level stays 3. Level -1 is
    // accepted and lights nothing. None of these SetLevel calls raise an event.
    bar.SetLevel(7);
    EXPECT_EQ(bar.level, 3);
    bar.SetLevel(6);
    EXPECT_EQ(Checked(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
    bar.SetLevel(-1);
    EXPECT_EQ(bar.level, -1);
    EXPECT_EQ(Checked(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(log.events.empty());
    bar.Finalize();
    // After Finalize the steps are gone and the level reads -1.
    EXPECT_EQ(bar.GetButton(0), nullptr);
    EXPECT_EQ(bar.level, -1);
}

TEST_F(GroupTest, LevelBarPassesOverMissingSteps)
{
    Build(7);
    VolumeSlider bar;
    bar.AddButtons(layout, {"n0", "n1", "gone", "n3", "pic", "n5", "n6"});
    // Steps whose names are missing or not buttons stay null; SetLevel passes over them and lights
    // the rest up to the level.
    EXPECT_EQ(bar.GetButton(2), nullptr);
    EXPECT_EQ(bar.GetButton(4), nullptr);
    bar.SetLevel(5);
    EXPECT_EQ(Checked(), (std::vector<int>{1, 1, 0, 1, 0, 1, 0}));

    // Without its first button the bar stores the level and lights nothing.
    VolumeSlider headless;
    headless.AddButtons(layout, {"x", "n1", "n2", "n3", "n4", "n5", "n6"});
    headless.SetLevel(2);
    EXPECT_EQ(headless.level, 2);
    // These are still the states the first bar set at level 5, so the headless bar changed no
    // button, not even n1 and n2 that it holds.
    EXPECT_EQ(Checked(), (std::vector<int>{1, 1, 0, 1, 0, 1, 0}));
}

} // namespace
