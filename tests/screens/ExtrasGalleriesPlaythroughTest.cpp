#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/SpecialBookScene.h"
#include "screens/SpecialMenuScene.h"
#include "screens/SpecialSoundScene.h"
#include "screens/SpecialSubScenarioScene.h"
#include "screens/SpecialVoiceScene.h"
#include "screens/TitleScene.h"
#include "tests/screens/ExtrasRig.h"

namespace {

using Testing::ScreenRig;

// The title's intro movie (it starts again whenever the title comes back)
// run out and its menu shown.
bool ShowTitleMenu(ScreenRig& rig, Scenes::TitleScene* title)
{
    rig.Settle();
    ScreenRig::EndMovie(title->Movie().Renderer().Player());
    rig.Frame();
    rig.Advance(Scenes::TitleScene::SettleMs);
    rig.Frame();
    return title->GetPhase() == Scenes::TitleScene::Menu;
}

Scenes::TitleScene* OpenTitle(ScreenRig& rig)
{
    auto* title = rig.Open<Scenes::TitleScene>("TitleScene");
    return title != nullptr && ShowTitleMenu(rig, title) ? title : nullptr;
}

// The title's extras button, the real menu drawn once (buttons answer only
// once drawn at full alpha).
Scenes::SpecialMenuScene* EnterExtras(ScreenRig& rig, Scenes::Scene* title)
{
    rig.DrawFrame();
    rig.ClickChild("title_Special");
    rig.Frame(Controls::Button::ZoomUpdates + 2);
    rig.Settle();
    auto* menu = rig.CurrentAs<Scenes::SpecialMenuScene>();
    if (menu == nullptr || menu->GetParent() != title)
        return nullptr;
    rig.DrawFrame();
    return menu;
}

bool Enabled(Scenes::Scene& scene, const char* name)
{
    auto* button = dynamic_cast<Controls::Button*>(scene.GetLayout().FindChild(name));
    return button != nullptr && button->enabled == 1;
}

// Each gallery button of the real menu against the system variables of its
// condition: disabled and deaf before they are set, then opening its screen
// over the menu, whose back returns to the menu; the menu's back returns to
// the title with nothing else alive.
TEST(ExtrasGalleriesPlaythrough, EachGalleryOpensOnceItsConditionIsMet)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    const struct {
        const char* button;
        std::vector<const char*> flags; // set to open it; empty: always open
        bool (*is)(Scenes::Scene*);
    } galleries[] = {
        {"sp_menu_book", {"book01"},
         [](Scenes::Scene* s) { return dynamic_cast<Scenes::SpecialBookScene*>(s) != nullptr; }},
        {"sp_menu_memory", {"sub01", "sub02"},
         [](Scenes::Scene* s) { return dynamic_cast<Scenes::SpecialSubScenarioScene*>(s) != nullptr; }},
        {"sp_menu_sound", {},
         [](Scenes::Scene* s) { return dynamic_cast<Scenes::SpecialSoundScene*>(s) != nullptr; }},
        {"sp_menu_voice", {"クリア"},
         [](Scenes::Scene* s) { return dynamic_cast<Scenes::SpecialVoiceScene*>(s) != nullptr; }},
    };
    for (const char* flag : {"book01", "sub01", "sub02", "クリア"})
        Testing::SetSystem(flag, 0);
    Scenes::TitleScene* title = OpenTitle(rig);
    ASSERT_NE(title, nullptr);

    // Nothing unlocked: only the music room answers.
    Scenes::SpecialMenuScene* menu = EnterExtras(rig, title);
    ASSERT_NE(menu, nullptr);
    for (const auto& g : galleries) {
        SCOPED_TRACE(g.button);
        EXPECT_EQ(Enabled(*menu, g.button), g.flags.empty());
        if (g.flags.empty())
            continue;
        ASSERT_TRUE(rig.ClickChild(g.button));
        rig.Frame(Controls::Button::ZoomUpdates + 2);
        rig.Settle();
        EXPECT_EQ(rig.Current(), menu);
        EXPECT_EQ(rig.Manager().GetScenes().size(), 2u);
    }
    Testing::PressButton(rig, "!_back");
    ASSERT_EQ(rig.Current(), title);
    ASSERT_TRUE(ShowTitleMenu(rig, title));

    // Each flag of a condition alone enables its gallery ("sub01|sub02").
    for (const auto& g : galleries) {
        SCOPED_TRACE(g.button);
        for (size_t f = 0; f < std::max<size_t>(g.flags.size(), 1); ++f) {
            for (const char* flag : g.flags)
                Testing::SetSystem(flag, 0);
            if (!g.flags.empty())
                Testing::SetSystem(g.flags[f], 1);
            menu = EnterExtras(rig, title);
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(Enabled(*menu, g.button));
            Testing::PressButton(rig, g.button);
            Scenes::Scene* gallery = rig.Current();
            EXPECT_TRUE(g.is(gallery)) << rig.CurrentName();
            EXPECT_EQ(gallery->GetParent(), menu);
            rig.DrawFrame();
            Testing::PressButton(rig, "!_back");
            EXPECT_EQ(rig.Current(), menu);
            Testing::PressButton(rig, "!_back");
            ASSERT_EQ(rig.Current(), title);
            ASSERT_TRUE(ShowTitleMenu(rig, title));
            EXPECT_EQ(rig.Manager().GetScenes().size(), 1u);
        }
    }
}

// A book replayed to its end and a side story left by its back action, both
// reached from the title: each returns to its gallery with the real menu
// still under it and its music back, no voice left; then the gallery's and
// the menu's back lead to the title with nothing else alive.
TEST(ExtrasGalleriesPlaythrough, AReplayReturnsToItsGalleryUnderTheRealMenu)
{
    const struct {
        const char* menuButton;
        bool book;
        const char* voice; // the demo replay's voiced page
    } cases[] = {{"sp_menu_book", true, "B0001"}, {"sp_menu_memory", false, "A0002"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuButton);
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        Testing::SetSystem("book01", 1);
        Testing::SetSystem("book02", 1);
        Testing::SetSystem("sub02", 1);
        Scenes::TitleScene* title = OpenTitle(rig);
        ASSERT_NE(title, nullptr);
        Scenes::SpecialMenuScene* menu = EnterExtras(rig, title);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(Testing::ExtrasRig::MenuMusicPlays());
        Testing::PressButton(rig, c.menuButton);
        Scenes::Scene* gallery = rig.Current();
        ASSERT_NE(gallery, menu);
        rig.DrawFrame();

        // The second book, or the second side story (slot 2 of "SP_Memory").
        const Utility::Point entry = c.book ? Utility::Point{360 + 30, 20 + 30} : Utility::Point{880 - 72 + 28, 240};
        rig.Click(entry.x, entry.y);
        rig.Frame(2);
        rig.FrameUntil([&] { return rig.Current() != gallery; }, 30);
        auto* replay = rig.CurrentAs<Scenes::ScenarioScene>();
        ASSERT_NE(replay, nullptr);
        EXPECT_EQ(replay->GetParent(), gallery);
        EXPECT_EQ(replay->GetConductor().scriptFile, c.book ? "book02" : "sub02");
        EXPECT_EQ(Testing::System(c.book ? "book02" : "sub02"), 2);
        EXPECT_TRUE(rig.FrameUntil([&] { return Testing::ExtrasRig::Sounds().Exists(c.voice); }, 60));

        Testing::LeaveReplay(rig, replay, c.book);
        ASSERT_EQ(rig.Current(), gallery);
        EXPECT_EQ(gallery->GetParent(), menu);
        EXPECT_EQ(menu->GetParent(), title);
        const std::vector<Scenes::Scene*> alive{title, menu, gallery};
        EXPECT_EQ(rig.Manager().GetScenes(), alive);
        EXPECT_TRUE(Testing::ExtrasRig::MenuMusicPlays());
        EXPECT_FALSE(Testing::ExtrasRig::Sounds().Exists(c.voice));

        rig.DrawFrame();
        Testing::PressButton(rig, "!_back");
        ASSERT_EQ(rig.Current(), menu);
        Testing::PressButton(rig, "!_back");
        ASSERT_EQ(rig.Current(), title);
        rig.Frame();
        EXPECT_EQ(rig.Manager().GetScenes().size(), 1u);
        EXPECT_TRUE(Testing::ExtrasRig::MenuMusicPlays());
    }
}

} // namespace
