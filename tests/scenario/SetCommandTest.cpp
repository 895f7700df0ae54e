/*
 * Tests the set tag through PictureCommandFixture. Run executes a list of tags under a chosen play
 * mode and choice-block flag. Layer(n) lists that layer's objects, State() reads the conductor's
 * state, and rig.log collects the messages. Tests here cover which layers take which objects, how
 * a new object replaces an old one under each play mode, section offsets, colour and alpha
 * parsing, face names, movie backgrounds, rejected tags, and where jump mode builds anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/TextureBoard.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/MovieBoard.h"
#include "scenario/commands/FaceChangeCommand.h"
#include "scenario/commands/SetCommand.h"
#include "tests/scenario/PictureCommandFixture.h"

namespace {

using Scenario::PlayJump;
using Scenario::PlayNormal;
using Scenario::PlaySkipAll;
using Scenario::PlaySkipRead;

class SetCommandTest : public Testing::PictureCommandFixture {
protected:
    // Builds the tag text. A non-empty more must begin with a space, because it is appended
    // straight after the object attribute's closing quote.
    static std::string Set(const std::string& position, const std::string& object, const std::string& more = "")
    {
        return "<set position=\"" + position + "\" object=\"" + object + "\"" + more + ">";
    }
    Objects::Character* CharacterAt(int layer, size_t index = 0)
    {
        auto objects = Layer(layer);
        // Returns null both past the end of the layer and when the object there is not a
        // Character.
        return index < objects.size() ? dynamic_cast<Objects::Character*>(objects[index]) : nullptr;
    }
};

// What each of the 25 layers takes, and that a name not in the table, "UI"
// and the topmost layer take nothing and say nothing.
TEST_F(SetCommandTest, EachLayerKindTakesItsObject)
{
    enum Kind { Nothing, IsBackground, IsCharacter, IsEvent, IsFace };
    std::vector<std::string> tags;
    std::vector<Kind> expected;
    // The loop runs one step past the last layer. That extra tag uses a name outside the layer
    // table and must place nothing and log nothing.
    for (int layer = 0; layer <= Objects::ObjectManager::LayerCount; ++layer) {
        const std::string name = layer < Objects::ObjectManager::LayerCount
                                     ? std::string(Objects::ObjectManager::LayerName(layer))
                                     : std::string("どこでもない");
        Kind kind = Nothing;
        std::string object = "friend";
        // Layers 0 and 1 take pictures, 3 to 13 characters, 14 and 15 event images, and 17, 18, 21
        // and 22 faces. Every other layer, including the out-of-table name, expects nothing.
        if (layer == 0 || layer == 1) {
            kind = IsBackground;
            object = "bg_demo.png";
        } else if (layer >= 3 && layer <= 13) {
            kind = IsCharacter;
        } else if (layer == 14 || layer == 15) {
            kind = IsEvent;
            object = "ev01a.png";
        } else if (layer == 17 || layer == 18 || layer == 21 || layer == 22) {
            kind = IsFace;
            object = "girl_face";
        }
        tags.push_back(Set(name, object));
        expected.push_back(kind);
    }
    Run(tags);
    EXPECT_EQ(State(), 2);
    // An empty log proves that the layers taking nothing, and the unknown name, stay silent.
    EXPECT_EQ(rig.log.All(), "");
    for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer) {
        const auto objects = Layer(layer);
        // A character or face is put at its layer's fixed position, and in default play it starts
        // fading in.
        const Objects::LayerPosition at = Objects::ObjectManager::GetLayerPosition(layer);
        switch (expected[layer]) {
        case Nothing:
            EXPECT_TRUE(objects.empty()) << layer;
            break;
        case IsBackground:
            ASSERT_EQ(objects.size(), 1u) << layer;
            EXPECT_NE(dynamic_cast<Objects::Background*>(objects[0]), nullptr) << layer;
            EXPECT_EQ(objects[0]->alpha, 255) << layer;
            break;
        case IsCharacter:
        case IsFace: {
            ASSERT_EQ(objects.size(), 1u) << layer;
            auto* character = dynamic_cast<Objects::Character*>(objects[0]);
            ASSERT_NE(character, nullptr) << layer;
            EXPECT_EQ(character->name, expected[layer] == IsFace ? "girl_face" : "friend") << layer;
            EXPECT_EQ(character->state, Objects::Character::FadingIn) << layer;
            EXPECT_EQ(character->x, static_cast<float>(at.x)) << layer;
            EXPECT_EQ(character->y, static_cast<float>(at.y)) << layer;
            break;
        }
        case IsEvent:
            ASSERT_EQ(objects.size(), 1u) << layer;
            ASSERT_NE(dynamic_cast<Objects::EventImage*>(objects[0]), nullptr) << layer;
            EXPECT_EQ(dynamic_cast<Objects::EventImage*>(objects[0])->fadeState, Objects::EventImage::FadeIn);
            break;
        }
    }
}

TEST_F(SetCommandTest, ACharacterReplacesTheOneOnItsLayerByThePlayModesFades)
{
    const int layer = Objects::ObjectManager::LayerIndex("立ち絵中");
    // Under SkipRead the character is shown at once at full alpha.
    Run({Set("立ち絵中", "girl")}, PlaySkipRead);
    ASSERT_NE(CharacterAt(layer), nullptr);
    EXPECT_EQ(CharacterAt(layer)->alpha, 255);
    EXPECT_EQ(CharacterAt(layer)->state, Objects::Character::Shown);

    Run({Set("立ち絵中", "friend")});
    // In default play the old character stays as Leaving, and the new one is appended after it.
    ASSERT_EQ(Layer(layer).size(), 2u);
    Objects::Character* old = CharacterAt(layer, 0);
    Objects::Character* fresh = CharacterAt(layer, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(old->state, Objects::Character::Leaving);
    for (int frame = 1; frame <= 8; ++frame) {
        rig.Frame();
        // The old character loses 10 per frame, 175 after frame 8. The new one gains 34 per frame:
        // 272 at frame 8, clamped to 255, so it is Shown by then.
        EXPECT_EQ(old->alpha, 255 - 10 * frame) << frame;
        EXPECT_EQ(fresh->alpha, std::min(34 * frame, 255)) << frame;
    }
    EXPECT_EQ(fresh->state, Objects::Character::Shown);

    // Skipping, the shown one it replaces is gone at once; the one still
    // leaving goes on fading.
    Run({Set("立ち絵中", "girl")}, PlaySkipAll);
    ASSERT_EQ(Layer(layer).size(), 2u);
    EXPECT_EQ(CharacterAt(layer, 0), old);
    EXPECT_EQ(old->alpha, 255 - 10 * 9); // one more update in the frame of the tag
    EXPECT_EQ(CharacterAt(layer, 1)->name, "girl");
    EXPECT_EQ(CharacterAt(layer, 1)->alpha, 255);
}

TEST_F(SetCommandTest, SectionsPlaceBackgroundsWholeScreensAwayAndReplaceOnlyTheirOwn)
{
    struct Case {
        const char* section;
        int x;
        int y;
    };
    // Each section moves the picture by a whole screen, 1024 across or 576 down. Spaces around the
    // words are accepted, and so is the stray leading word in "xx left,bottom".
    const Case cases[] = {
        {"left,top", -1024, -576},      {"center,top", 0, -576},      {"right,top", 1024, -576},
        {"left, middle", -1024, 0},     {" center , middle", 0, 0},   {"right,middle", 1024, 0},
        {"xx left,bottom", -1024, 576}, {"center,bottom", 0, 576},    {"right ,bottom", 1024, 576},
    };
    std::vector<std::string> tags;
    for (const Case& c : cases)
        tags.push_back(Set("背景下", "bg_demo.png", std::string(" section=\"") + c.section + "\""));
    // All nine sections live side by side, because each replaces only a picture with its own
    // section.
    Run(tags);
    auto objects = Layer(0);
    ASSERT_EQ(objects.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(objects[i]->offsetX, static_cast<float>(cases[i].x)) << cases[i].section;
        EXPECT_EQ(objects[i]->offsetY, static_cast<float>(cases[i].y)) << cases[i].section;
    }
    // A second picture for the bottom right replaces that one only, after
    // the update pass.
    Run({Set("背景下", "bg_night.jpg", " section=\"right,bottom\"")});
    // The replaced picture leaves only in the update pass. After that frame the count is back to
    // 9, with the new picture appended last.
    rig.Frame();
    objects = Layer(0);
    ASSERT_EQ(objects.size(), 9u);
    EXPECT_EQ(objects.back()->name, "bg_night.jpg");
    EXPECT_EQ(objects.back()->offsetX, 1024.0f);
    EXPECT_EQ(objects[0]->name, "bg_demo.png");

    // A section that does not match places the picture in the middle.
    Run({Set("背景上", "bg_demo.png", " section=\"up,left\"")});
    // A section that does not match logs this exact message and falls back to offset 0.
    EXPECT_EQ(rig.log.All(), "<set> : sectionの指定に誤りがあります(up,left)");
    ASSERT_EQ(Layer(1).size(), 1u);
    EXPECT_EQ(Layer(1)[0]->offsetX, 0.0f);
}

TEST_F(SetCommandTest, ColoursAndAlphaComeOnlyFromAGoodColour)
{
    struct Case {
        const char* attributes;
        bool applied;
        uint32_t leftTop, leftBottom, rightTop, rightBottom;
        int alpha; // -1: still fading in
    };
    // One value colours all four corners. Four values, split by commas or spaces, go in the order
    // left-top, right-top, left-bottom, right-bottom. Alpha takes effect only with a good colour;
    // 999 clamps to 255, and -5 and "x" both give 0. With eight digits the expected colour is the
    // first six. Two, three or five values refuse the colour, and then the alpha is ignored as
    // well.
    const Case cases[] = {
        {" color=\"ff8000\"", true, 0xff8000, 0xff8000, 0xff8000, 0xff8000, -1},
        {" color=\"100000, 200000,300000 400000\"", true, 0x100000, 0x300000, 0x200000, 0x400000, -1},
        {" color=\"ff8000\" alpha=\"128\"", true, 0xff8000, 0xff8000, 0xff8000, 0xff8000, 128},
        {" color=\"zz\" alpha=\"999\"", true, 0, 0, 0, 0, 255},
        {" color=\"ff8000\" alpha=\"-5\"", true, 0xff8000, 0xff8000, 0xff8000, 0xff8000, 0},
        {" color=\"ff8000\" alpha=\"x\"", true, 0xff8000, 0xff8000, 0xff8000, 0xff8000, 0},
        {" color=\"ff8000ff\"", true, 0xff8000, 0xff8000, 0xff8000, 0xff8000, -1},
        {" alpha=\"128\"", false, 0, 0, 0, 0, -1},
        {" color=\"100000,200000\" alpha=\"128\"", false, 0, 0, 0, 0, -1},
        {" color=\"1,2,3\"", false, 0, 0, 0, 0, -1},
        {" color=\"1,2,3,4,5\"", false, 0, 0, 0, 0, -1},
    };
    const int layer = Objects::ObjectManager::LayerIndex("立ち絵左");
    for (const Case& c : cases) {
        Run({Set("立ち絵左", "friend", c.attributes)}, PlayNormal);
        // Earlier cases leave replaced characters leaving on the same layer, so the newest one is
        // the last.
        Objects::Character* character = CharacterAt(layer, Layer(layer).size() - 1);
        ASSERT_NE(character, nullptr) << c.attributes;
        if (c.applied) {
            EXPECT_EQ(character->colorLeftTop, c.leftTop) << c.attributes;
            EXPECT_EQ(character->colorLeftBottom, c.leftBottom) << c.attributes;
            EXPECT_EQ(character->colorRightTop, c.rightTop) << c.attributes;
            EXPECT_EQ(character->colorRightBottom, c.rightBottom) << c.attributes;
        } else {
            // A refused or absent colour leaves the default white, 0xFFFFFFFF.
            EXPECT_EQ(character->colorLeftTop, 0xFFFFFFFFu) << c.attributes;
        }
        if (c.alpha < 0) {
            EXPECT_EQ(character->state, Objects::Character::FadingIn) << c.attributes;
            EXPECT_EQ(character->alpha, 0) << c.attributes;
        } else {
            EXPECT_EQ(character->state, Objects::Character::Shown) << c.attributes;
            EXPECT_EQ(character->alpha, c.alpha) << c.attributes;
        }
        // A message is expected only when a colour attribute was given and refused.
        const bool refused = std::string(c.attributes).find("color") != std::string::npos && !c.applied;
        EXPECT_EQ(rig.log.Contains("<set>：color指定に誤りがあります。"), refused) << c.attributes;
    }
    // A background takes them too, and its alpha stays.
    Run({Set("背景下", "bg_demo.png", " color=\"102030\" alpha=\"40\"")});
    ASSERT_EQ(Layer(0).size(), 1u);
    EXPECT_EQ(Layer(0)[0]->colorRightBottom, 0x102030u);
    EXPECT_EQ(Layer(0)[0]->alpha, 40);
}

TEST_F(SetCommandTest, FaceNamesSelectTheirIndexAndUnknownOnesTheFirst)
{
    struct Case {
        const char* name;
        int index;
    };
    // Only a full-width number from 1 to 99 selects a face, as that number minus one. Zero, a
    // leading zero, ASCII digits, 100 or a missing number give -1.
    const Case cases[] = {{"表情１", 0},   {"表情３", 2},  {"表情１０", 9}, {"表情９９", 98}, {"表情０", -1},
                          {"表情０１", -1}, {"表情10", -1}, {"表情１００", -1}, {"表情", -1},    {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Scenario::FaceChangeCommand::FaceIndex(c.name), c.index) << c.name;

    const int layer = Objects::ObjectManager::LayerIndex("立ち絵右");
    Run({Set("立ち絵右", "friend", " type=\"表情３\"")});
    ASSERT_NE(CharacterAt(layer), nullptr);
    EXPECT_EQ(CharacterAt(layer)->faceIndex, 2);
    EXPECT_EQ(CharacterAt(layer)->face.currentEntry, 2);
    // A face name that gives -1 falls back to index 0.
    Run({Set("立ち絵右", "friend", " type=\"表情ない\"")}, PlaySkipAll);
    ASSERT_NE(CharacterAt(layer), nullptr);
    EXPECT_EQ(CharacterAt(layer)->faceIndex, 0);
}

TEST_F(SetCommandTest, AMovieBackgroundLoopsAndABadOneLeavesNothing)
{
    Run({Set("背景上", "sparkle", " section=\"right,top\"")});
    ASSERT_EQ(Layer(1).size(), 1u);
    auto* movie = dynamic_cast<Objects::MovieBoard*>(Layer(1)[0]);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->name, "sparkle");
    EXPECT_EQ(movie->loop, 1);
    // A movie keeps its own place.
    EXPECT_EQ(movie->offsetX, 0.0f);

    // A missing movie and a missing picture both leave layer 0 empty, and the script still reaches
    // state 2.
    Run({Set("背景下", "nomovie"), Set("背景下", "nopicture.png")});
    EXPECT_TRUE(Layer(0).empty());
    EXPECT_EQ(State(), 2);
}

TEST_F(SetCommandTest, BadTagsAreLoggedAndTheScriptGoesOn)
{
    // Each tag is paired with the one log line it must produce; an empty text means no message.
    // Relative and absolute paths are refused before anything is loaded.
    ExpectLogs({
        {"<set object=\"friend\">", "<set> : positionとobjectの指定が必要です。"},
        {"<set position=\"立ち絵中\">", "<set> : positionとobjectの指定が必要です。"},
        {Set("立ち絵中", "nobody"), "<set>：読み込みに失敗しました。(nobody)"},
        {Set("立ち絵中", "../Character/friend"), "<set>: bad resource name.(../Character/friend)"},
        {Set("背景下", "../../x.png"), "<set>: bad resource name.(../../x.png)"},
        {Set("イベント下", "/etc/x.png"), "<set>: bad resource name.(/etc/x.png)"},
        {Set("UI", "friend"), ""},
        {Set("最前面", "friend"), ""},
        {Set("どこ", "friend"), ""},
    });
    for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer)
        EXPECT_TRUE(Layer(layer).empty()) << layer;
}

TEST_F(SetCommandTest, JumpsBuildOnlyInsideChoiceBlocksAndOtherModesOnlyOutside)
{
    struct Case {
        int mode;
        bool selectItem;
        bool placed;
    };
    // Outside a choice block only non-jump modes place anything, and in Normal mode only when not
    // in a choice block. Inside a choice block only Jump places anything, and it places the
    // character at full alpha.
    const Case cases[] = {{PlayNormal, false, true}, {PlayNormal, true, false}, {PlaySkipAll, true, false},
                          {PlayJump, false, false},  {PlayJump, true, true}};
    const int layer = Objects::ObjectManager::LayerIndex("立ち絵１");
    for (const Case& c : cases) {
        // Clearing the layer first makes each case count only its own placement.
        Objects().DeleteObjects(layer);
        Run({Set("立ち絵１", "friend")}, c.mode, c.selectItem);
        EXPECT_EQ(Layer(layer).size(), c.placed ? 1u : 0u) << c.mode << " " << c.selectItem;
        if (c.placed && c.mode == PlayJump) {
            EXPECT_EQ(CharacterAt(layer)->alpha, 255);
        }
    }
}

} // namespace
