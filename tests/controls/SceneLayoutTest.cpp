/*
 * Tests of how a Scene wires its layout's system buttons. RecordingScene overrides the three
 * answers and logs each call as "answer:sender". The fixture adds buttons to the scene's layout
 * and drives full clicks through the scene. The tests check that "!_title", "!_quit" and "!_back"
 * get the zoom effect and reach their answers after the zoom's updates. They also check that
 * binding twice runs both handlers, and that a right-button release goes back only when a Button
 * named "!_back" exists.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Button.h"
#include "scene/Scene.h"
#include "tests/controls/ControlFixture.h"

using namespace Controls;

namespace {

// A scene whose standard answers are recorded instead of asked.
class RecordingScene : public Scenes::Scene {
public:
    void AskReturnToTitle(Control* sender) override { calls.push_back("title:" + Name(sender)); }
    void AskQuitGame(Control* sender) override { calls.push_back("quit:" + Name(sender)); }
    void Back(Control* sender) override { calls.push_back("back:" + Name(sender)); }
    std::vector<std::string> calls;

private:
    // A null sender reads as "-", so a call without a sender still records.
    static std::string Name(Control* c) { return c != nullptr ? c->name : "-"; }
};

class SceneLayoutTest : public Testing::ControlFixture {
protected:
    Button* AddButton(Scenes::Scene& scene, const std::string& name, float x)
    {
        // release hands ownership to the layout; the returned pointer stays usable until the
        // layout drops its children, as Finalize does.
        Button* button = MakeButton(name, x, 0.0f).release();
        scene.GetLayout().AddChild(button);
        return button;
    }

    // A full zoom click: the press, the release, the fifteen updates.
    static void ClickThrough(Scenes::Scene& scene, Button& button)
    {
        // One pixel inside the button's left edge on its top row. Each button is 20 wide at y 0,
        // so the press lands on this button only.
        const Utility::Point p{static_cast<int>(button.x) + 1, 1};
        scene.OnLeftButtonDown(&p);
        scene.OnLeftButtonUp(&p);
        // ZoomUpdates updates let the zoom run out, which is when a zoom button's click reaches
        // its handler.
        for (int i = 0; i < Button::ZoomUpdates; ++i)
            scene.Update();
    }
};

TEST_F(SceneLayoutTest, SystemButtonsZoomAndReachTheVirtualAnswers)
{
    RecordingScene scene;
    Button* title = AddButton(scene, "!_title", 0.0f);
    Button* quit = AddButton(scene, "!_quit", 20.0f);
    Button* back = AddButton(scene, "!_back", 40.0f);
    Button* other = AddButton(scene, "other", 60.0f);
    scene.BindSystemButtons();
    EXPECT_EQ(title->effect, Button::ZoomEffect);
    EXPECT_EQ(back->effect, Button::ZoomEffect);
    EXPECT_EQ(other->effect, "");

    ClickThrough(scene, *title);
    ClickThrough(scene, *quit);
    ClickThrough(scene, *back);
    ClickThrough(scene, *other);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"title:!_title", "quit:!_quit", "back:!_back"}));

    // Binding twice binds twice: both handlers run.
    scene.calls.clear();
    scene.BindSystemButtons();
    ClickThrough(scene, *title);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"title:!_title", "title:!_title"}));
    // Finalize empties the layout, so the buttons AddButton returned must not be used after it.
    scene.Finalize();
    EXPECT_TRUE(scene.GetLayout().GetChildren().empty());
}

TEST_F(SceneLayoutTest, RightButtonGoesBackOnlyWithABackButton)
{
    RecordingScene withBack;
    AddButton(withBack, "!_back", 0.0f);
    // The release goes back although (50, 40) is outside the button's 0..19 by 0..9 area and
    // BindSystemButtons was never called.
    const Utility::Point p{50, 40};
    withBack.OnRightButtonUp(&p);
    EXPECT_EQ(withBack.calls, (std::vector<std::string>{"back:!_back"}));

    // A "!_back" that is a plain object is neither bound nor a way back.
    RecordingScene withoutButton;
    auto* notButton = new Objects::Object;
    notButton->name = "!_back";
    withoutButton.GetLayout().AddChild(notButton);
    withoutButton.BindSystemButtons();
    withoutButton.OnRightButtonUp(&p);
    EXPECT_TRUE(withoutButton.calls.empty());
    withBack.Finalize();
    withoutButton.Finalize();
}

} // namespace
