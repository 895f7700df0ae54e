/*
 * Checks the character and accessory tags on the scenario rig. SetUp places "friend" in the middle
 * standing-picture slot and keeps a pointer to it, and each test runs tags through Run, then
 * checks the object's fields and the rig's log, which stays empty when a tag is accepted. Rows of
 * a case table run one after another on the same objects, so a refused row leaves the values of
 * the row before it. The last test plays a real script and clicks on an accessory that carries a
 * jump target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Accessory.h"
#include "objects/Animation.h"
#include "objects/Character.h"
#include "tests/scenario/PictureCommandFixture.h"

namespace {

// Layer index SetUp reads for "立ち絵中"; if it stops matching that position, SetUp's size assertion
// fails before any test body runs.
constexpr int kMiddle = 9; // "立ち絵中"

class CharacterCommandsTest : public Testing::PictureCommandFixture {
protected:
    void SetUp() override
    {
        PictureCommandFixture::SetUp();
        Run({"<set position=\"立ち絵中\" object=\"friend\">"}, Scenario::PlaySkipRead);
        ASSERT_EQ(Layer(kMiddle).size(), 1u);
        // dynamic_cast gives null if the slot holds something other than a Character, and the
        // fatal assertion then stops the test.
        friendChar = dynamic_cast<Objects::Character*>(Layer(kMiddle)[0]);
        ASSERT_NE(friendChar, nullptr);
    }
    // Borrowed from the layer and never deleted here; each test reads and changes it directly.
    Objects::Character* friendChar = nullptr;
};

// Face names count from 1: 表情３ gives index 2 and 表情２ gives 1. 表情０ and 表情10 are refused and keep 2,
// the index from the row before.
TEST_F(CharacterCommandsTest, FaceChangeTakesOnlyFaceNames)
{
    struct Case {
        const char* tag;
        int face;
        const char* log;
    };
    const Case cases[] = {
        {"<facechange object=\"friend\" type=\"表情３\">", 2, ""},
        {"<facechange object=\"friend\" type=\"表情０\">", 2, "<facechange>：無効なインデックスが指定されました。(表情０)"},
        {"<facechange object=\"friend\" type=\"表情10\">", 2, "<facechange>：無効なインデックスが指定されました。(表情10)"},
        {"<facechange object=\"friend\" type=\"表情２\">", 1, ""},
        {"<facechange object=\"nobody\" type=\"表情１\">", 1, "<facechange>：キャラクターが見つかりません。(nobody)"},
        {"<facechange type=\"表情１\">", 1, "<facechange>：objectの指定が必要です。"},
    };
    for (const Case& c : cases) {
        Run({c.tag});
        EXPECT_EQ(friendChar->faceIndex, c.face) << c.tag;
        EXPECT_EQ(rig.log.All(), c.log) << c.tag;
    }
}

TEST_F(CharacterCommandsTest, CheekChangeShowsOnlyWhenAskedAndChecksItsObject)
{
    // A non-character object named "petal", so the last row can show that a name must belong to a
    // character.
    Run({"<accessory object=\"petal\" position=\"エフェクト上\">"});
    struct Case {
        const char* tag;
        int cheek;
        int visible;
        const char* log;
    };
    // Leaving out visible hides the cheeks: "blush" alone gives cheek 0 with visible 0. A refused
    // visible value or a missing type changes neither field from the row before.
    const Case cases[] = {
        {"<cheekchange object=\"friend\" type=\"pale\" visible=\"on\">", 1, 1, ""},
        {"<cheekchange object=\"friend\" type=\"blush\">", 0, 0, ""},
        {"<cheekchange object=\"friend\" type=\"pale\" visible=\"yes\">", 0, 0,
         "<cheekchange>：visibleに不明な値が指定されました。yes)"},
        {"<cheekchange object=\"friend\" type=\"none\" visible=\"on\">", 0, 0, ""},
        {"<cheekchange object=\"friend\">", 0, 0, "<cheekchange>：typeの指定が必要です。(friend)"},
        {"<cheekchange type=\"pale\">", 0, 0, "<cheekchange>：objectの指定が必要です。"},
        {"<cheekchange object=\"nobody\" type=\"pale\">", 0, 0, "<cheekchange>：キャラクターが見つかりません。(nobody)"},
        {"<cheekchange object=\"petal\" type=\"pale\">", 0, 0, "<cheekchange>：キャラクターではありません。(petal)"},
    };
    for (const Case& c : cases) {
        Run({c.tag});
        EXPECT_EQ(friendChar->cheekIndex, c.cheek) << c.tag;
        EXPECT_EQ(friendChar->cheeks.cheekVisible, c.visible) << c.tag;
        EXPECT_EQ(rig.log.All(), c.log) << c.tag;
    }
}

TEST_F(CharacterCommandsTest, ObjectColorTintsAnyObjectAndItsAlphaEndsAFadeIn)
{
    // The alpha comes in the same frame as the set, so the check three frames later shows the
    // fade-in has not taken the alpha back above 100.
    Run({"<set position=\"立ち絵左\" object=\"girl\">", "<objectcolor object=\"girl\" alpha=\"100\">"});
    const auto left = Layer(Objects::ObjectManager::LayerIndex("立ち絵左"));
    ASSERT_EQ(left.size(), 1u);
    auto* girl = dynamic_cast<Objects::Character*>(left[0]);
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->state, Objects::Character::Shown);
    rig.Frame(3);
    EXPECT_EQ(girl->alpha, 100);

    struct Case {
        const char* tag;
        uint32_t rightTop;
        int alpha;
        const char* log;
    };
    // Four comma values put 2, the second, into colorRightTop as 0x2; a hex word gives 0xabcdef. A
    // colour with two values is refused as a whole, so its alpha of 9 is dropped and 50 stays.
    const Case cases[] = {
        {"<objectcolor object=\"friend\" color=\"1,2,3,4\" alpha=\"50\">", 0x2, 50, ""},
        {"<objectcolor object=\"friend\" color=\"abcdef\">", 0xabcdef, 50, ""},
        {"<objectcolor object=\"friend\" color=\"1,2\" alpha=\"9\">", 0xabcdef, 50,
         "<objectcolor>：色指定に誤りがあります。(1,2)"},
        {"<objectcolor object=\"nobody\" alpha=\"9\">", 0xabcdef, 50, "<objectcolor>：オブジェクトがありません。(nobody)"},
        {"<objectcolor alpha=\"9\">", 0xabcdef, 50, "<objectcolor>：オブジェクトの指定が必要です。"},
    };
    for (const Case& c : cases) {
        Run({c.tag});
        EXPECT_EQ(friendChar->colorRightTop, c.rightTop) << c.tag;
        EXPECT_EQ(friendChar->alpha, c.alpha) << c.tag;
        EXPECT_EQ(rig.log.All(), c.log) << c.tag;
    }
    // Two objects of one name on a layer: the last one changes.
    Run({"<set position=\"背景下\" object=\"bg_demo.png\" section=\"left,top\">",
         "<set position=\"背景下\" object=\"bg_demo.png\">", "<objectcolor object=\"bg_demo.png\" alpha=\"7\">"});
    ASSERT_EQ(Layer(0).size(), 2u);
    EXPECT_EQ(Layer(0)[0]->alpha, 255);
    EXPECT_EQ(Layer(0)[1]->alpha, 7);
}

TEST_F(CharacterCommandsTest, AccessoriesTakeTheLayersPointAxisByAxisAndDrift)
{
    // Only x is given, so y comes from the layer's point. moveX of 1.5 per frame takes x from 100
    // to 103 in two frames, and a fadeStep of 16 per frame gives an alpha of 32.
    Run({"<accessory object=\"petal\" position=\"最前面\" x=\"100\" movex=\"1.5\" movey=\"-0.25\" "
         "jumpfile=\"a\" jumpblock=\"b\">"});
    ASSERT_EQ(Layer(24).size(), 1u);
    auto* petal = dynamic_cast<Controls::Accessory*>(Layer(24)[0]);
    ASSERT_NE(petal, nullptr);
    const Objects::LayerPosition at = Objects::ObjectManager::GetLayerPosition(24);
    EXPECT_EQ(petal->x, 100.0f);
    EXPECT_EQ(petal->y, static_cast<float>(at.y));
    EXPECT_EQ(petal->moveX, 1.5f);
    EXPECT_EQ(petal->moveY, -0.25f);
    EXPECT_EQ(petal->jumpBlock, "b");
    EXPECT_EQ(petal->fadeStep, 16);
    rig.Frame(2);
    EXPECT_EQ(petal->x, 103.0f);
    EXPECT_EQ(petal->alpha, 32);

    // Under PlaySkipAll the fadeStep is 255, and the UI layer's single object becomes the count
    // every refused row below must keep.
    Run({"<accessory object=\"petal\" position=\"UI\" y=\"5\">"}, Scenario::PlaySkipAll);
    ASSERT_EQ(Layer(20).size(), 1u);
    EXPECT_EQ(Layer(20)[0]->y, 5.0f);
    EXPECT_EQ(dynamic_cast<Controls::Accessory*>(Layer(20)[0])->fadeStep, 255);

    struct Case {
        const char* tag;
        const char* log;
    };
    // Names that climb out of the accessory folder with ".." are refused and the log repeats the
    // name.
    const Case cases[] = {
        {"<accessory position=\"UI\">", "<accessory>：objectの指定が必要です。"},
        {"<accessory object=\"petal\">", "<accessory>：positionの指定が必要です。"},
        {"<accessory object=\"petal\" position=\"どこ\">", "<accessory>：不明なレイヤーです。(どこ)"},
        {"<accessory object=\"../Character/friend\" position=\"UI\">", "<accessory>: bad resource name.(../Character/friend)"},
        {"<accessory object=\"../../../x\" position=\"UI\">", "<accessory>: bad resource name.(../../../x)"},
    };
    for (const Case& c : cases) {
        Run({c.tag});
        EXPECT_EQ(rig.log.All(), c.log) << c.tag;
        EXPECT_EQ(Layer(20).size(), 1u) << c.tag;
    }
}

TEST_F(CharacterCommandsTest, ANamedAnimationTakesTheBasesPlaceAndGivesItBack)
{
    // Index 0 is the base animation and index 1 is "heart". The base is made to loop first, so the
    // reset to frame 0 below can be seen.
    Objects::Animation& base = *friendChar->frontAnimations[0];
    Objects::Animation& heart = *friendChar->frontAnimations[1];
    base.mode = Objects::Animation::Looping;
    base.visible = 1;
    rig.Frame(5);
    ASSERT_NE(base.frameIndex, 0);

    Run({"<animation object=\"friend\" type=\"heart\" loop=\"on\">"});
    EXPECT_EQ(base.mode, Objects::Animation::Stopped);
    EXPECT_EQ(base.visible, 0);
    EXPECT_EQ(heart.mode, Objects::Animation::Looping);
    EXPECT_EQ(heart.visible, 1);
    rig.Frame(4);
    EXPECT_EQ(heart.frameIndex, 1);

    // Stopping the named animation shows the base again at frame 0, but leaves it stopped.
    Run({"<animation object=\"friend\" type=\"heart\" state=\"off\">"});
    EXPECT_EQ(heart.mode, Objects::Animation::Stopped);
    EXPECT_EQ(base.mode, Objects::Animation::Stopped);
    EXPECT_EQ(base.visible, 1);
    EXPECT_EQ(base.frameIndex, 0);

    // The base itself, played once.
    Run({"<animation object=\"friend\" type=\"sweat\">"});
    EXPECT_EQ(base.mode, Objects::Animation::PlayingOnce);
    EXPECT_EQ(base.visible, 1);

    // Accessories take the tag too; their first animation loops.
    Run({"<accessory object=\"petal\" position=\"UI\">", "<animation object=\"petal\" type=\"turn\" loop=\"on\">"});
    ASSERT_EQ(Layer(20).size(), 1u);
    auto* petal = dynamic_cast<Controls::Accessory*>(Layer(20)[0]);
    ASSERT_NE(petal, nullptr);
    EXPECT_EQ(petal->animations[0]->mode, Objects::Animation::Looping);

    ExpectLogs({
        {"<animation type=\"heart\">", "<animation>：objectの指定が必要です。"},
        {"<animation object=\"nobody\" type=\"heart\">", "<animation>：指定のobjectが存在しません。(nobody)"},
        {"<animation object=\"friend\">", "<animation>：typeの指定が必要です。"},
        {"<animation object=\"friend\" type=\"dance\">", "<animation>：指定のアニメーションが存在しません。(dance)"},
    });
}

} // namespace

namespace {

// An accessory with a jump target takes the press as a control, but nothing
// is bound to its click: the page under it still advances on that click and
// nothing else changes.
TEST_F(CharacterCommandsTest, AClickOnAnAccessoryWithAJumpStillTurnsThePage)
{
    // The first line puts the accessory on the UI layer and shows the first page. The second line
    // holds the page that should come next.
    rig.WriteScript("page", {"<accessory object=\"petal\" position=\"UI\" x=\"500\" y=\"200\" jumpfile=\"demo_02\" "
                             "jumpblock=\"evening\"><t_say text=\"あ\"><t_pb>",
                             "<t_say text=\"い\"><t_pb>"});
    rig.Start("page");
    rig.Frame(20);
    // The clicks below only mean something once the conductor is in state 5 with the accessory on
    // screen.
    ASSERT_EQ(Conductor().stateId, 5);
    ASSERT_EQ(Layer(20).size(), 1u);
    auto* petal = dynamic_cast<Controls::Accessory*>(Layer(20)[0]);
    ASSERT_NE(petal, nullptr);
    // The point lies 8 pixels inside the drawn corner (position plus offset). HitTest has to
    // return the accessory so the click lands on it and not on the page under it.
    const int x = static_cast<int>(petal->x + petal->offsetX) + 8;
    const int y = static_cast<int>(petal->y + petal->offsetY) + 8;
    ASSERT_EQ(Objects().HitTest(x, y), petal);
    // Counted before the clicks, so only what the clicks cause is checked.
    const size_t dispatched = rig.Dispatched().size();
    for (int click = 0; click < 2; ++click) {
        rig.Click(x, y);
        rig.Frame(3);
    }
    // The second page's letter went through the executor.
    ASSERT_GT(rig.Dispatched().size(), dispatched);
    // rfind at position 0 tests for a prefix. The first dispatch after the clicks must be t_say at
    // the script's second line, since lines count from 0 as "@1".
    EXPECT_EQ(rig.Dispatched()[dispatched].rfind("t_say@1", 0), 0u) << rig.Dispatched()[dispatched];
    // No jump was taken: the script, the accessory and its target are all unchanged.
    EXPECT_EQ(Conductor().scriptFile, "page");
    EXPECT_EQ(Layer(20).size(), 1u);
    EXPECT_EQ(petal->jumpFile, "demo_02");
}

} // namespace
