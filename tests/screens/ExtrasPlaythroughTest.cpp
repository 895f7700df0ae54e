/*
 * Drives the demo game through its extras as a player would, using a ScreenRig that opens scenes,
 * runs frames and clicks children by name. The first test goes from the title's menu through the
 * graphic, information and word extras. It checks that each one opens over the extras menu and
 * that its back returns there, then that the menu's back leaves only the title alive. The second
 * test plays a three-page script and opens the event-picture viewer and the glossary by setting
 * the story's pending button. It then checks that the story goes on to its second page.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/PlayData.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "screens/EventGraphicScene.h"
#include "screens/SpecialGraphicScene.h"
#include "screens/SpecialInformationScene.h"
#include "screens/SpecialMenuScene.h"
#include "screens/TitleScene.h"
#include "screens/WordScene.h"
#include "tests/screens/ExtrasRig.h"

namespace {

using Testing::ScreenRig;

// The player's road through the extras on the demo game: the title's
// extras button, each extra and back, and back to the title with no other
// scene left alive.
TEST(ExtrasPlaythrough, FromTheTitleThroughEveryExtraAndBack)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    auto* title = rig.Open<Scenes::TitleScene>("TitleScene");
    ASSERT_NE(title, nullptr);
    // The intro movie is ended by hand and the settle time advanced, because the title only
    // reaches the Menu phase checked below once both are over.
    rig.Settle();
    ScreenRig::EndMovie(title->Movie().Renderer().Player());
    rig.Frame();
    rig.Advance(Scenes::TitleScene::SettleMs);
    rig.Frame();
    ASSERT_EQ(title->GetPhase(), Scenes::TitleScene::Menu);
    Testing::PressButton(rig, "title_Special");
    auto* menu = rig.CurrentAs<Scenes::SpecialMenuScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetParent(), title);
    // Each extra's button is paired with a check of the scene type it must open. The lambdas
    // capture nothing, so they convert to plain function pointers.
    struct Extra {
        const char* button;
        bool (*is)(Scenes::Scene*);
    } extras[] = {
        {"sp_menu_graphic", [](Scenes::Scene* s) { return dynamic_cast<Scenes::SpecialGraphicScene*>(s) != nullptr; }},
        {"sp_menu_information",
         [](Scenes::Scene* s) { return dynamic_cast<Scenes::SpecialInformationScene*>(s) != nullptr; }},
        {"sp_menu_word", [](Scenes::Scene* s) { return dynamic_cast<Scenes::WordScene*>(s) != nullptr; }},
    };
    for (const Extra& extra : extras) {
        ASSERT_EQ(rig.Current(), menu) << extra.button;
        Testing::PressButton(rig, extra.button);
        EXPECT_TRUE(extra.is(rig.Current())) << extra.button;
        EXPECT_EQ(rig.Current()->GetParent(), menu) << extra.button;
        // The extra is drawn once before its back is pressed, since buttons answer only once drawn
        // at full alpha.
        rig.DrawFrame();
        Testing::PressButton(rig, "!_back");
        EXPECT_EQ(rig.Current(), menu) << extra.button;
    }
    Testing::PressButton(rig, "!_back");
    EXPECT_EQ(rig.Current(), title);
    rig.Frame();
    // One scene left means the menu and every extra were destroyed after their backs were pressed.
    EXPECT_EQ(rig.Manager().GetScenes().size(), 1u);
}

// In the story: an event picture with spots enables the message window's
// picture button; its viewer plays a spot and closes back into the story,
// and the window's glossary button opens the glossary.
TEST(ExtrasPlaythrough, TheStoryOpensTheViewerAndTheGlossary)
{
    // The rig's fast letter speed lets each page finish within the frame limits used below. It is
    // reset to null once the rig's block has closed, so the rig is destroyed while the source is
    // still set.
    Objects::Text::SetMessageSpeedSource(&Testing::ScenarioRig::FastLetters);
    {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        rig.WriteScript("extras", {"<eventgraphic name=\"ev01\"><textboxtype><t_say text=\"一\"><t_pb>",
                                   "<textboxtype><t_say text=\"二\"><t_pb>", "<textboxtype><t_say text=\"三\"><t_pb>"});
        Scenes::ScenarioScene& story = rig.Scene();
        rig.Manager().SetCurrentScene(&story);
        rig.Start("extras");
        rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }, 200);
        ASSERT_EQ(Testing::Play().eventGraphic, "ev01");
        // Setting pendingButton makes the next frame act as if the message window's picture button
        // had been pressed.
        story.pendingButton = Scenes::ScenarioScene::kEventGraphicButton;
        rig.Frame();
        rig.Settle();
        auto* viewer = rig.CurrentAs<Scenes::EventGraphicScene>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->GetMode(), Scenes::EventGraphicScene::ClickRegions);
        // The click on the picture must set off the voice "A0002" that is checked two frames
        // later.
        rig.Click(150, 350);
        rig.Frame(2);
        EXPECT_TRUE(Audio::SoundManager::GetInstance()->Exists("A0002"));
        Testing::PressButton(rig, "sp_graphic_click_x");
        ASSERT_EQ(rig.Current(), &story);

        story.pendingButton = "tbD_WORDS";
        rig.Frame();
        rig.Settle();
        ASSERT_NE(rig.CurrentAs<Scenes::WordScene>(), nullptr);
        Testing::PressButton(rig, "!_back");
        ASSERT_EQ(rig.Current(), &story);
        // The story goes on to its next page.
        rig.Frame(3);
        // Two clicks, with frames between them, move the story past the first page. The wait then
        // polls the box for the second page's text for up to 100 frames.
        rig.Click();
        rig.Frame(2);
        rig.Click();
        EXPECT_TRUE(rig.FrameUntil([&] { return rig.Box()->body.text.find("二") != std::string::npos; }, 100))
            << rig.Box()->body.text;
    }
    Objects::Text::SetMessageSpeedSource(nullptr);
}

} // namespace
