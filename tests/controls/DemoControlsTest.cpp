#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "controls/Accessory.h"
#include "controls/Button.h"
#include "controls/MultiSelect.h"
#include "controls/Scrollbar.h"
#include "controls/VolumeSlider.h"
#include "data/FileManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "input/MouseDecorater.h"
#include "objects/BoardObject.h"
#include "objects/LayoutObject.h"
#include "tests/support/TestSupport.h"

// The panel is demo code, linked into the program only: the test compiles
// it in to drive the screen exactly as the demo wires it.
#include "demo/scenes/ControlsPanel.cpp"

namespace {

using Demo::ControlsPanel;

// The demo's controls screen, built from the compiled layout and pictures of
// the demo game and driven with synthetic pointer events through the layout.
class DemoControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        ASSERT_TRUE(graphics->Initialize(nullptr, 1024, 576));
        boards = std::make_unique<Drawing::TextureBoardManager>();
        files = std::make_unique<IO::FileManager>(Testing::GameDir().string() + "/");
        decorater = std::make_unique<Input::MouseDecorater>();
        layout = std::make_unique<Objects::LayoutObject>();
        layout->alpha = 255;
        ASSERT_TRUE(layout->Load(ControlsPanel::LayoutName));
        panel = ControlsPanel::Attach(*layout);
        ASSERT_NE(panel, nullptr);
        layout->Draw(); // the children take the layout's alpha
    }
    void TearDown() override
    {
        layout.reset();
        decorater.reset();
        files.reset();
        boards.reset();
        graphics.reset();
    }

    void Move(int x, int y)
    {
        const Utility::Point p{x, y};
        layout->OnMouseMove(&p);
    }
    void Click(int x, int y)
    {
        const Utility::Point p{x, y};
        layout->OnMouseMove(&p);
        layout->OnLeftButtonDown(&p);
        layout->OnLeftButtonUp(&p);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            layout->Update();
    }
    template <class T>
    T* Child(const char* name) const
    {
        return dynamic_cast<T*>(layout->FindChild(name));
    }
    uint32_t SwatchColor() const { return panel->GetSwatch()->colorLeftTop; }

    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> boards;
    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Input::MouseDecorater> decorater;
    std::unique_ptr<Objects::LayoutObject> layout;
    ControlsPanel* panel = nullptr;
};

} // namespace

TEST_F(DemoControlsTest, EveryControlIsBuiltFromTheCompiledScreen)
{
    for (const char* name : {"demo_zoom", "demo_diamond", "demo_radio0", "demo_radio1", "demo_radio2", "demo_level0",
                             "demo_level6"}) {
        auto* button = Child<Controls::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NE(button->GetBoard(), nullptr) << name; // its picture loaded
    }
    EXPECT_EQ(Child<Controls::Button>("demo_zoom")->effect, Controls::Button::ZoomEffect);
    ASSERT_NE(Child<Controls::Scrollbar>("demo_scroll"), nullptr);
    EXPECT_NE(Child<Controls::Scrollbar>("demo_scroll")->GetKnobBoard(), nullptr);
    ASSERT_NE(panel->GetStar(), nullptr);
    EXPECT_NE(panel->GetStar()->GetPicture(), nullptr);
    ASSERT_NE(panel->GetSwatch(), nullptr);
    EXPECT_EQ(panel->GetColorGroup()->GetButtons().size(), 3u);
    EXPECT_EQ(panel->GetColorGroup()->GetSelectedIndex(), 0);
    EXPECT_EQ(SwatchColor(), ControlsPanel::Colors[0]);
    EXPECT_EQ(panel->GetSwatch()->alpha, 255); // the scroll bar starts at its end
}

TEST_F(DemoControlsTest, TheZoomButtonStepsTheColourOnlyWhenItsZoomEnds)
{
    Move(60, 114);
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Hand);
    Click(60, 114);
    Frames(Controls::Button::ZoomUpdates - 1);
    EXPECT_EQ(SwatchColor(), ControlsPanel::Colors[0]);
    Frames(1);
    EXPECT_EQ(panel->GetColorGroup()->GetSelectedIndex(), 1);
    EXPECT_EQ(SwatchColor(), ControlsPanel::Colors[1]);
}

TEST_F(DemoControlsTest, RadioGroupPicksTheSwatchColour)
{
    Click(152 + 14, 168 + 14);
    EXPECT_EQ(panel->GetColorGroup()->GetSelectedIndex(), 2);
    EXPECT_EQ(SwatchColor(), ControlsPanel::Colors[2]);
    EXPECT_EQ(Child<Controls::Button>("demo_radio0")->checked, 0);
    Click(88 + 14, 168 + 14);
    EXPECT_EQ(SwatchColor(), ControlsPanel::Colors[0]);
}

TEST_F(DemoControlsTest, ScrollBarDragAndWheelSetTheSwatchOpacity)
{
    auto* bar = Child<Controls::Scrollbar>("demo_scroll");
    ASSERT_EQ(bar->knobX, 184);
    // Drag the knob (at 36 + 184 along the bar) a hundred pixels to the left.
    const Utility::Point grab{228, 236};
    const Utility::Point drop{128, 236};
    layout->OnMouseMove(&grab);
    layout->OnLeftButtonDown(&grab);
    layout->OnMouseMove(&drop);
    layout->OnLeftButtonUp(&drop);
    EXPECT_EQ(bar->knobX, 84);
    EXPECT_EQ(panel->GetSwatch()->alpha, 48 + static_cast<int>(std::lround(207.0 * 84.0 / 184.0)));
    // Past the travel's start the knob stops at 0.
    layout->OnMouseMove(&grab);
    const Utility::Point onKnob{36 + 84 + 4, 236};
    layout->OnLeftButtonDown(&onKnob);
    const Utility::Point farLeft{-300, 236};
    layout->OnMouseMove(&farLeft);
    layout->OnLeftButtonUp(&farLeft);
    EXPECT_EQ(bar->knobX, 0);
    EXPECT_EQ(panel->GetSwatch()->alpha, 48);

    // A notch down moves the knob an eighth of the travel toward its end, a
    // notch up back; the travel's ends hold.
    layout->OnWheel(-120);
    EXPECT_EQ(bar->knobX, 23);
    EXPECT_EQ(panel->GetSwatch()->alpha, 48 + static_cast<int>(std::lround(207.0 * 23.0 / 184.0)));
    layout->OnWheel(120);
    layout->OnWheel(120);
    EXPECT_EQ(bar->knobX, 0);
}

TEST_F(DemoControlsTest, LevelBarLightsUpToTheClickedStep)
{
    EXPECT_EQ(panel->GetLevelBar()->level, 6); // no preference: full volume
    Click(84 + 10, 280 + 14);
    EXPECT_EQ(panel->GetLevelBar()->level, 2);
    for (int i = 0; i < Controls::VolumeSlider::Steps; ++i)
        EXPECT_EQ(panel->GetLevelBar()->GetButton(i)->checked, i <= 2 ? 1 : 0) << i;
}

TEST_F(DemoControlsTest, DiamondStopsTheStarWhoseJumpTargetTurnsItRound)
{
    Controls::Accessory* star = panel->GetStar();
    EXPECT_FLOAT_EQ(star->x, 36.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(star->x, 39.0f);
    // A corner of the diamond's cell is outside its polygon: nothing happens.
    Click(38, 164);
    Frames(1);
    EXPECT_FLOAT_EQ(star->x, 40.5f);
    Click(56, 182);
    Frames(1);
    EXPECT_FLOAT_EQ(star->x, 40.5f);

    // A click on the star follows its jump target: once started again it
    // drifts the other way, and wraps at the left edge back to the right.
    Testing::LogCapture log;
    Move(50, 337);
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Hand);
    Click(50, 337);
    EXPECT_EQ(panel->GetStarJumps(), 1);
    EXPECT_TRUE(log.Contains("ControlsPanel: the star jumps to demo/turn_round.\n"));
    Click(56, 182);
    Frames(1);
    EXPECT_FLOAT_EQ(star->x, 39.0f);
    Frames(60);
    EXPECT_GT(star->x, 900.0f);
}

TEST_F(DemoControlsTest, AScreenMissingItsControlsStillWiresTheRest)
{
    Testing::LogCapture log;
    Objects::LayoutObject bare;
    ControlsPanel* lonely = ControlsPanel::Attach(bare);
    ASSERT_NE(lonely, nullptr);
    EXPECT_TRUE(log.Contains("ControlsPanel: the layout has no demo_zoom.\n"));
    EXPECT_EQ(lonely->GetStar(), nullptr);
    lonely->OnWheel(120);
    const Utility::Point p{50, 50};
    bare.OnLeftButtonDown(&p);
    bare.OnLeftButtonUp(&p);
    bare.Update();
}
