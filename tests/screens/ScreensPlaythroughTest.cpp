#include <gtest/gtest.h>

#include "controls/Button.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "screens/FictionScene.h"
#include "screens/LogoScene.h"
#include "screens/NameEntryScene.h"
#include "screens/TitleScene.h"
#include "tests/support/rigs/ScreenRig.h"

namespace {

using Testing::ScreenRig;

// The player's road through the demo, by clicks and keys alone: logo,
// notice, opening movie, title, name entry, and the first scenario, with no
// screen left alive behind it.
TEST(ScreensPlaythrough, FromTheLogoIntoTheFirstScenario)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_NE(rig.Open<Scenes::LogoScene>("LogoScene"), nullptr);
    // Each hand-over cross-fades; the player's input waits for it.
    rig.Settle();
    rig.Press(SDL_SCANCODE_RETURN);
    rig.Frame(2);
    ASSERT_EQ(rig.CurrentName(), "notice");
    rig.Settle();
    rig.Click();
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.CurrentName() == "movie"; }, 60));
    rig.Settle();
    rig.Click();
    rig.Frame(2);
    ASSERT_EQ(rig.CurrentName(), "title");
    auto* title = rig.CurrentAs<Scenes::TitleScene>();
    rig.Settle();
    rig.Press(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(rig.FrameUntil([&] { return title->GetPhase() == Scenes::TitleScene::Settling; }, 5));
    rig.Advance(Scenes::TitleScene::SettleMs);
    rig.Frame();
    ASSERT_EQ(title->GetPhase(), Scenes::TitleScene::Menu);
    ASSERT_TRUE(rig.ClickChild("title_Start"));
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.CurrentName() == "name entry"; }, 60));
    auto* entry = rig.CurrentAs<Scenes::NameEntryScene>();
    rig.Settle();
    ASSERT_TRUE(rig.FrameUntil([&] { return entry->GetPhase() == Scenes::NameEntryScene::Entry; }, 200));
    ASSERT_TRUE(rig.ClickChild("nameentry_ok"));
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.CurrentName() == "scenario"; }, 200));
    rig.Frame();
    auto* scenario = rig.CurrentAs<Scenes::ScenarioScene>();
    EXPECT_EQ(scenario->GetConductor().scriptFile, "demo_01");
    EXPECT_EQ(rig.Manager().GetScenes().size(), 1u);
}

} // namespace
