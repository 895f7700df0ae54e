/*
 * Tests the special menu scene's condition grammar, its buttons and back path, the helpers for
 * numbered controls, and the information page's link handling, all through the screen rig. Each
 * menu test loads a small special_menu table through OpenMenu, which opens the menu on the rig and
 * settles it before any button is read. System variables set with SetSystem decide which row
 * conditions are met. MenuStandIn is registered in the rig's scene table under its own name, so a
 * row can open it and the test can count how many were created through a static counter that SetUp
 * zeroes.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/Accessory.h"
#include "controls/Button.h"
#include "objects/Animation.h"
#include "screens/ExtrasSupport.h"
#include "screens/SpecialInformationScene.h"
#include "screens/SpecialMenuScene.h"
#include "tests/screens/ExtrasRig.h"

namespace {

using Scenes::SpecialMenuScene;
using Testing::ScreenRig;
using Testing::SetSystem;

// An extra of the test's own: counts how many were made.
class MenuStandIn : public Scenes::Scene {
public:
    // Each construction bumps the shared counter, so a test can tell whether a click created the
    // extra and how many times.
    MenuStandIn() { ++made; }
    static inline int made = 0;
};
// Factory registered in the rig's scene table under the name MenuStandIn, which the rows'
// scenename column refers to.
Scenes::Scene* MakeMenuStandIn() { return new MenuStandIn(); }
// A factory that yields null; registered as TitleScene in one case, so the menu's fall-back to a
// new title fails and its log line can be checked.
Scenes::Scene* MakeNoTitle() { return nullptr; }

// Columns: button is a control name in the menu's layout, scenename is the scene to open, and
// condition is the text passed to IsConditionMet. Row 5 names a scene that no factory registers.
const char* const kMenuRows =
    "CREATE TABLE special_menu (id INTEGER, button TEXT, scenename TEXT, condition TEXT);"
    "INSERT INTO special_menu VALUES (1, 'sp_menu_graphic', 'MenuStandIn', '');"
    "INSERT INTO special_menu VALUES (2, 'sp_menu_sound', 'MenuStandIn', 'menu_flag');"
    // Two rows of one button: the first row's scene, the last row's flag.
    "INSERT INTO special_menu VALUES (3, 'sp_menu_book', 'MenuStandIn', '');"
    "INSERT INTO special_menu VALUES (4, 'sp_menu_book', 'NoSuchScene', 'menu_flag');"
    "INSERT INTO special_menu VALUES (5, 'sp_menu_voice', 'NoSuchScene', '');"
    "INSERT INTO special_menu VALUES (6, 'no_such_button', 'MenuStandIn', '');";

class SpecialMenuTest : public ::testing::Test {
protected:
    // made is static and outlives each test, so it is zeroed here to keep expected counts such as
    // 1 independent of test order.
    void SetUp() override { MenuStandIn::made = 0; }

    // Returns null only when the rows cannot be loaded, so callers assert before use. An empty
    // rows string still loads, which gives the missing-table case.
    SpecialMenuScene* OpenMenu(ScreenRig& rig, const char* rows = kMenuRows, Scenes::Scene* caller = nullptr)
    {
        if (!Testing::UseGameDataBase(rows))
            return nullptr;
        auto* menu = rig.Open<SpecialMenuScene>("SpecialMenuScene", caller);
        rig.Settle();
        return menu;
    }
    static Controls::Button* MenuButton(SpecialMenuScene* menu, const char* name)
    {
        // Null when the child is missing or is not a Button; the tests dereference the result at
        // once, so every name used must be a Button in the menu's layout.
        return dynamic_cast<Controls::Button*>(menu->GetLayout().FindChild(name));
    }
};

TEST_F(SpecialMenuTest, ConditionsFollowTheirGrammar)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    SetSystem("cond_a", 0);
    SetSystem("cond_b", 1);
    SetSystem("cond_c", 1);
    // A negative value counts as not met, as the cond_neg cases show.
    SetSystem("cond_neg", -1);
    // A variable whose name contains "&": the cases show it is read only when "|" is present,
    // because then the text is split on "|" alone.
    SetSystem("cond_a&cond_b", 1);
    std::string longAll, longAny;
    // 1250 repetitions of seven characters give texts of 8750 characters. The trailing "&" or "|"
    // leaves an empty last part, which the short cases show is skipped.
    for (int i = 0; i < 1250; ++i) {
        longAll += "cond_b&";
        longAny += "cond_a|";
    }
    struct Case {
        std::string condition;
        bool met;
    } cases[] = {
        {"cond_a|cond_b", true},
        // Without "|" the text is all-of on "&", whatever variable has its name.
        {"cond_a&cond_b", false},
        {"cond_b&cond_c", true},
        {" cond_b & cond_c ", true},
        {"cond_b & cond_a", false},
        {"", true},
        {"|", false},
        {"&&", true},
        {"||cond_b||", true},
        {"&cond_b&&cond_c&", true},
        {"no_such_variable", false},
        {"cond_neg", false},
        {"cond_neg|cond_a", false},
        {"cond_b| |cond_a", true},
        // No precedence: with "|" the "&" stays part of a name.
        {"cond_a&cond_b|cond_a", true},
        {"cond_b&cond_c|cond_a", false},
        {longAll, true},
        {longAny, false},
        {longAny + "cond_c", true},
    };
    // The message is cut to 40 characters so the long cases stay readable in failures.
    for (const Case& c : cases)
        EXPECT_EQ(SpecialMenuScene::IsConditionMet(c.condition), c.met) << c.condition.substr(0, 40);
}

TEST_F(SpecialMenuTest, RowsEnableButtonsAndAClickCallsOneSceneWithTheMenuAsParent)
{
    ScreenRig rig({{"MenuStandIn", &MakeMenuStandIn}});
    ASSERT_TRUE(rig.Ok());
    // With the flag at 0, rows 2 and 4 start unmet.
    SetSystem("menu_flag", 0);
    SpecialMenuScene* menu = OpenMenu(rig);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuButton(menu, "sp_menu_graphic")->enabled, 1);
    EXPECT_EQ(MenuButton(menu, "sp_menu_sound")->enabled, 0);
    // sp_menu_book has rows 3 and 4; row 4's condition decides, so the button is off even though
    // row 3 has no condition.
    EXPECT_EQ(MenuButton(menu, "sp_menu_book")->enabled, 0);
    // A button without a row keeps its layout state.
    EXPECT_EQ(MenuButton(menu, "sp_menu_information")->enabled, 1);

    // A disabled button does nothing.
    ASSERT_TRUE(rig.ClickChild("sp_menu_sound"));
    EXPECT_EQ(rig.Current(), menu);

    SetSystem("menu_flag", 1);
    // The new flag value shows only after OnActivate recomputes the buttons.
    menu->OnActivate();
    ASSERT_EQ(MenuButton(menu, "sp_menu_book")->enabled, 1);
    ASSERT_TRUE(rig.ClickChild("sp_menu_book"));
    rig.Settle();
    // The click opens row 3's scene, not row 4's unregistered one, and creates exactly one
    // instance.
    EXPECT_EQ(MenuStandIn::made, 1);
    ASSERT_NE(dynamic_cast<MenuStandIn*>(rig.Current()), nullptr);
    // With the menu as parent, ReturnScene brings the menu back as the current scene.
    EXPECT_EQ(rig.Current()->GetParent(), menu);
    // The extra returns; the menu is current again and alive.
    rig.Manager().ReturnScene(rig.Current());
    rig.Settle();
    EXPECT_EQ(rig.Current(), menu);

    // An unregistered scene: logged, the menu stays.
    ASSERT_TRUE(rig.ClickChild("sp_menu_voice"));
    // Row 5's scene has no factory, so the click only logs.
    EXPECT_EQ(rig.Current(), menu);
    EXPECT_TRUE(rig.log.Contains("SpecialMenuScene: scene not registered: NoSuchScene"));
}

// The unlocks an extra changes show when the menu is current again.
TEST_F(SpecialMenuTest, FlagsAreRecomputedWhenAnExtraReturns)
{
    ScreenRig rig({{"MenuStandIn", &MakeMenuStandIn}});
    ASSERT_TRUE(rig.Ok());
    SetSystem("menu_flag", 0);
    SpecialMenuScene* menu = OpenMenu(rig);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(MenuButton(menu, "sp_menu_sound")->enabled, 0);
    ASSERT_TRUE(rig.ClickChild("sp_menu_graphic"));
    rig.Settle();
    ASSERT_NE(rig.Current(), menu);
    // The flag changes while the extra is current; the menu must pick it up on its return.
    SetSystem("menu_flag", 1);
    rig.Manager().ReturnScene(rig.Current());
    rig.Settle();
    ASSERT_EQ(rig.Current(), menu);
    // Returning re-activates the menu, which recomputes each enabled flag from the rows.
    EXPECT_EQ(MenuButton(menu, "sp_menu_sound")->enabled, 1);
}

TEST_F(SpecialMenuTest, BackGoesToTheParentOrANewTitle)
{
    {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        SpecialMenuScene* menu = OpenMenu(rig);
        ASSERT_NE(menu, nullptr);
        // With no parent, Back has to create a title scene instead.
        ASSERT_EQ(menu->GetParent(), nullptr);
        menu->Back(nullptr);
        rig.Settle();
        EXPECT_EQ(rig.CurrentName(), "title");
    }
    {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        Scenes::Scene* opener = rig.Current();
        SpecialMenuScene* menu = OpenMenu(rig, kMenuRows, opener);
        ASSERT_NE(menu, nullptr);
        // The right button is the way back through "!_back".
        rig.Click(512, 300, SDL_BUTTON_RIGHT);
        rig.Frame(2);
        rig.Settle();
        EXPECT_EQ(rig.Current(), opener);
    }
    {
        // The null factory makes creating the title fail, so the menu stays current and logs.
        ScreenRig rig({{"TitleScene", &MakeNoTitle}});
        ASSERT_TRUE(rig.Ok());
        SpecialMenuScene* menu = OpenMenu(rig);
        ASSERT_NE(menu, nullptr);
        menu->Back(nullptr);
        rig.Settle();
        EXPECT_EQ(rig.Current(), menu);
        EXPECT_TRUE(rig.log.Contains("SpecialMenuScene: no title scene"));
    }
}

// A missing table leaves every button as the layout has it, logged once.
TEST_F(SpecialMenuTest, AMissingTableIsLoggedAndTheButtonsKeepTheirState)
{
    ScreenRig rig({{"MenuStandIn", &MakeMenuStandIn}});
    ASSERT_TRUE(rig.Ok());
    // An empty rows string creates no special_menu table, so reading it fails.
    SpecialMenuScene* menu = OpenMenu(rig, "");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetRows().empty());
    EXPECT_TRUE(rig.log.Contains("SpecialMenuScene: table special_menu not readable"));
    // Without rows the click has no scene to open, so nothing is created.
    ASSERT_TRUE(rig.ClickChild("sp_menu_graphic"));
    rig.Settle();
    EXPECT_EQ(rig.Current(), menu);
    EXPECT_EQ(MenuStandIn::made, 0);
}

// Only the first animation of each accessory starts over; an accessory
// without animations is left alone.
TEST_F(SpecialMenuTest, AccessoriesRestartTheirFirstAnimation)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    SpecialMenuScene* menu = OpenMenu(rig);
    ASSERT_NE(menu, nullptr);
    auto* petal = dynamic_cast<Controls::Accessory*>(menu->GetLayout().FindChild("petal"));
    // petal has animations and demo_star has none; the restart must leave demo_star alone.
    auto* star = dynamic_cast<Controls::Accessory*>(menu->GetLayout().FindChild("demo_star"));
    ASSERT_NE(petal, nullptr);
    ASSERT_NE(star, nullptr);
    ASSERT_NE(petal->GetAnimation(0), nullptr);
    EXPECT_EQ(star->GetAnimation(0), nullptr);
    // The mode is checked first, because the restart must bring it back to Looping.
    EXPECT_EQ(petal->GetAnimation(0)->mode, Objects::Animation::Looping);
    Objects::Animation* first = petal->GetAnimation(0);
    first->frameIndex = 2;
    first->frameCounter = 3;
    first->visible = 0;
    // Every field is disturbed so that the restart is seen resetting each one.
    first->mode = Objects::Animation::Stopped;
    menu->RestartAccessories();
    EXPECT_EQ(first->frameIndex, 0);
    EXPECT_EQ(first->frameCounter, 0);
    EXPECT_EQ(first->visible, 1);
    EXPECT_EQ(first->mode, Objects::Animation::Looping);
}

TEST(ExtrasSupport, NumberedControlCountsAndNamesAreReadSafely)
{
    Testing::LogCapture log;
    EXPECT_EQ(Scenes::ClampControlCount(12, "S", "count"), 12);
    // 4000000000 does not fit an int; it is clamped to 99 and logged with the two labels, the
    // value and the range.
    EXPECT_EQ(Scenes::ClampControlCount(4000000000LL, "S", "count"), 99);
    EXPECT_EQ(Scenes::ClampControlCount(-3, "S", "count"), 0);
    EXPECT_TRUE(log.Contains("S: count 4000000000 outside 0..99, 99 used"));
    struct Case {
        const char* name;
        int number;
    } cases[] = {{"word_01", 1}, {"word_12", 12}, {"word_1", 1}, {"word_", -1}, {"word_0x", -1},
                 {"word_-1", -1}, {"word_1234", -1}, {"wordx01", -1}, {"word_99", 99}};
    for (const Case& c : cases)
        EXPECT_EQ(Scenes::ReadControlNumber(c.name, "word_"), c.number) << c.name;
}

// Two rows share sp_info_web; the first one's link is kept.
const char* const kLinkRows =
    "CREATE TABLE special_information (name TEXT, link TEXT);"
    "INSERT INTO special_information VALUES ('sp_info_web', 'javascript:alert(1)');"
    "INSERT INTO special_information VALUES ('sp_info_web', 'https://example.com/');"
    "INSERT INTO special_information VALUES ('sp_info_mail', 'file:///etc/passwd');";

// The first row of a name wins; a refused link is logged and the page stays.
TEST(SpecialInformationScene, RefusedLinksAreLoggedAndThePageStays)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_TRUE(Testing::UseGameDataBase(kLinkRows));
    auto* page = rig.Open<Scenes::SpecialInformationScene>("SpecialInformationScene");
    ASSERT_NE(page, nullptr);
    rig.Settle();
    EXPECT_EQ(page->GetLinks().at("sp_info_web"), "javascript:alert(1)");
    for (const char* button : {"sp_info_web", "sp_info_mail"}) {
        ASSERT_TRUE(rig.ClickChild(button)) << button;
        rig.Frame(Controls::Button::ZoomUpdates + 2);
        EXPECT_EQ(rig.Current(), page);
    }
    // Each refused link is logged with its text in parentheses, and the page stays current after
    // both clicks.
    EXPECT_TRUE(rig.log.Contains("SpecialInformationScene: link refused(javascript:alert(1))"));
    EXPECT_TRUE(rig.log.Contains("SpecialInformationScene: link refused(file:///etc/passwd)"));
}

} // namespace
