/*
 * Tests Character, which composes a body, face, eyes, mouth, cheek and front animations from one
 * sheet into a picture board and recomposes that picture when a part changes. Make builds an 8 x 8
 * character from fixed rectangles of a 32 x 8 sheet and initializes it; Composed draws the
 * character and reads back the picture texture. The tests drive state through SetFace, SetCheek,
 * OnGain (voice level to mouth frame), Update (blinking, fading, gliding) and Exit, check removal
 * through ObjectManager, and finally build a character from a definition file with ObjectLoader.
 */
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "data/Preference.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "objects/Character.h"
#include "objects/ObjectLoader.h"
#include "objects/ObjectManager.h"
#include "tests/objects/ObjectFixture.h"

using Objects::Animation;
using Objects::AnimationParts;
using Objects::BodyParts;
using Objects::Character;

namespace {

// Every sheet pixel is opaque and unique, so a composed pixel names the sheet
// pixel it came from.
uint32_t Sheet(int x, int y)
{
    // For example, Sheet(13, 0) is 0xFF0D0040, the second column of the first eyes frame.
    return 0xFF000000u | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | 0x40u;
}

// Builds one part entry placed at (x, y) inside the body, with its frames as sheet rectangles; the
// entry's position in its list is the index that SetFace and SetCheek select.
BodyParts Part(const char* name, int x, int y, std::vector<Objects::Board> frames)
{
    BodyParts p;
    p.name = name;
    p.x = x;
    p.y = y;
    p.frames = std::move(frames);
    return p;
}

class CharacterTest : public Testing::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        WritePicture("Character/sheet.png", 32, 8, Sheet);
        settings = std::make_unique<Setting::SettingManager>();
        // Levels above 1000 give mouth frame 1 and levels above 4000 give frame 2, as the
        // voice-level test traces case by case.
        settings->Voice.MouseThresholdLow = 1000;
        settings->Voice.MouseThresholdHigh = 4000;
    }

    void TearDown() override
    {
        settings.reset();
        ObjectFixture::TearDown();
    }

    // An 8 x 8 body; two faces; eyes of three and two blink frames; mouths of
    // three and one lip frames; one cheek; a front animation sticking out on
    // the left by two pixels.
    std::unique_ptr<Character> Make(bool withFront = false)
    {
        auto c = std::make_unique<Character>();
        c->sheetFile = "sheet.png";
        c->body = {0, 0, 8, 8};
        c->face.entries = {Part("f0", 0, 0, {{8, 0, 2, 2}}), Part("f1", 0, 0, {{10, 0, 2, 2}})};
        c->eyes.entries = {Part("e0", 2, 2, {{12, 0, 2, 1}, {14, 0, 2, 1}, {16, 0, 2, 1}}),
                           Part("e1", 2, 2, {{12, 1, 2, 1}, {14, 1, 2, 1}})};
        c->mouth.entries = {Part("m0", 3, 5, {{18, 0, 2, 1}, {20, 0, 2, 1}, {22, 0, 2, 1}}),
                            Part("m1", 3, 5, {{18, 1, 2, 1}})};
        c->cheeks.entries = {Part("blush", 5, 3, {{24, 0, 1, 1}})};
        if (withFront) {
            auto a = std::make_unique<Animation>();
            a->name = "sweat";
            // x = -2 puts the 4 x 2 animation two columns left of the body, so only its right half
            // falls inside the picture.
            a->x = -2;
            a->y = 1;
            auto frame = std::make_unique<AnimationParts>();
            frame->rect = {24, 4, 4, 2};
            a->frames.push_back(std::move(frame));
            c->frontAnimations.push_back(std::move(a));
        }
        c->Initialize();
        return c;
    }

    // Draws the character (which recomposes when needed) and returns its
    // composed picture.
    std::vector<uint32_t> Composed(Character& c)
    {
        BeginFrame(0);
        c.Draw();
        EndFrame();
        // The pixels come from the picture texture, not the screen, so alpha is kept and compared
        // in full against Sheet.
        return Pixels(c.GetPictureBoard()->texture->GetDeviceTexture());
    }

    // Indexes an 8-wide picture by default; screen reads use kWidth instead.
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y, int w = 8) { return px[y * w + x]; }

    std::unique_ptr<Setting::SettingManager> settings;
};

TEST_F(CharacterTest, ComposesBodyFaceEyesMouthAndCheek)
{
    auto c = Make();
    ASSERT_NE(c->GetPictureBoard(), nullptr);
    EXPECT_EQ(c->GetWidth(), 8);
    auto px = Composed(*c);
    EXPECT_EQ(At(px, 7, 7), Sheet(7, 7));   // body
    EXPECT_EQ(At(px, 1, 1), Sheet(9, 1));   // face 0
    EXPECT_EQ(At(px, 3, 2), Sheet(13, 0));  // eyes, frame 0
    EXPECT_EQ(At(px, 4, 5), Sheet(19, 0));  // mouth, closed
    EXPECT_EQ(At(px, 5, 3), Sheet(5, 3));   // no cheek yet

    // SetCheek(0, true) shows the blush, and a level of 5000 is above the high threshold, so the
    // mouth moves to frame 2.
    c->SetCheek(0, true);
    c->OnGain(5000, 100);
    px = Composed(*c);
    EXPECT_EQ(At(px, 5, 3), Sheet(24, 0));
    EXPECT_EQ(At(px, 3, 5), Sheet(22, 0)); // mouth frame 2

    // Changing the face resets the mouth to frame 0 and moves eyes and mouth to entry 1 as well.
    c->SetFace(1);
    EXPECT_EQ(c->mouth.currentFrame, 0);
    px = Composed(*c);
    EXPECT_EQ(At(px, 0, 0), Sheet(10, 0));
    EXPECT_EQ(At(px, 2, 2), Sheet(12, 1));
    EXPECT_EQ(At(px, 3, 5), Sheet(18, 1));
    // A mouth entry with one frame shows no mouth while the level is up.
    c->OnGain(2000, 200);
    EXPECT_EQ(c->mouth.currentFrame, 1);
    px = Composed(*c);
    EXPECT_EQ(At(px, 3, 5), Sheet(3, 5));
}

TEST_F(CharacterTest, RecomposesOnlyWhenSomethingChanged)
{
    auto c = Make();
    Composed(*c);
    const auto texture = c->GetPictureBoard()->texture->GetDeviceTexture();
    // Overwriting the composed texture with green reveals whether the next draw composes again.
    Fill(texture, [](int, int) { return 0xFF00FF00u; });
    auto px = Composed(*c);
    EXPECT_EQ(At(px, 7, 7), 0xFF00FF00u) << "nothing changed, nothing composed";
    // 1500 gives mouth frame 1 and marks the mouth changed, and the whole picture is recomposed
    // from the body up, as the body pixel at (7, 7) replacing the green shows.
    c->OnGain(1500, 50);
    px = Composed(*c);
    EXPECT_EQ(At(px, 7, 7), Sheet(7, 7));
    EXPECT_EQ(At(px, 3, 5), Sheet(20, 0));
}

TEST_F(CharacterTest, PartOutsideTheSheetIsReportedAndSkipped)
{
    auto c = Make();
    c->face.entries[0].x = 1023; // 1023 + 2 reaches past the sheet limit
    Testing::LogCapture log;
    auto px = Composed(*c);
    // The exact logged text is checked; the face is skipped, leaving the body pixel at (0, 0), and
    // its changed flag is still cleared.
    EXPECT_TRUE(log.Contains("UVが不正です。"));
    EXPECT_EQ(At(px, 0, 0), Sheet(0, 0));
    EXPECT_EQ(c->face.changed, 0);
}

TEST_F(CharacterTest, MouthLevelsFromTheVoiceLevel)
{
    struct Case {
        int state;
        uint16_t level;
        int32_t position;
        int32_t frame;
    } cases[] = {
        {0, 1000, 10, 0}, {0, 1001, 10, 1}, {0, 4000, 10, 1}, {0, 4001, 10, 2},
        {0, 9000, -1, 0}, {2, 9000, 10, 0}, {3, 9000, 10, 0}, {1, 9000, 10, 2},
    };
    // With state 0 or 1 the level maps to frame 0 up to 1000, frame 1 up to 4000 and frame 2
    // above; a negative position, or state 2 or 3, closes the mouth. changed is raised only when
    // the new frame differs from the starting frame 1.
    for (const Case& k : cases) {
        auto c = Make();
        c->state = k.state;
        c->mouth.currentFrame = 1;
        c->mouth.changed = 0;
        c->OnGain(k.level, k.position);
        EXPECT_EQ(c->mouth.currentFrame, k.frame) << k.level << " state " << k.state;
        EXPECT_EQ(c->mouth.changed, k.frame != 1 ? 1 : 0) << k.level;
    }
}

TEST_F(CharacterTest, BlinkShowsEachFrameForTwoUpdatesAndRestsOnFrameZero)
{
    auto c = Make();
    c->alpha = 255;
    c->Update();
    EXPECT_EQ(c->eyes.countdown, 0) << "no blink before a fade-in ends or ResetState";
    c->ResetState();
    c->eyes.countdown = 21; // as if 20 had just been drawn and one update passed
    std::vector<std::pair<int, int>> seen; // (countdown, frame) where the frame changed
    int frame = 0;
    for (int i = 0; i < 21; ++i) {
        c->Update();
        if (c->eyes.currentFrame != frame) {
            frame = c->eyes.currentFrame;
            seen.emplace_back(c->eyes.countdown, frame);
        }
    }
    // On the three-frame entry e0, frame 1 appears when the countdown reaches 4, frame 2 at 2 and
    // frame 0 at 0, two updates each.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 1}, {2, 2}, {0, 0}}));
    c->Update();
    // The next blink is then scheduled with a countdown between 15 and 614.
    EXPECT_GE(c->eyes.countdown, 15);
    EXPECT_LE(c->eyes.countdown, 614);
}

TEST_F(CharacterTest, FaceAndCheekIndexesOutsideTheListsChangeNothing)
{
    auto c = Make();
    // Out-of-range indexes are stored in faceIndex but leave face, eyes and mouth on entry 1.
    c->SetFace(1);
    for (int bad : {-1, -5, 2, 9}) {
        c->SetFace(bad);
        EXPECT_EQ(c->faceIndex, bad);
        EXPECT_EQ(c->face.currentEntry, 1) << bad;
        EXPECT_EQ(c->eyes.currentEntry, 1) << bad;
        EXPECT_EQ(c->mouth.currentEntry, 1) << bad;
    }
    // The blink keeps reading inside the list.
    c->ResetState();
    // 700 updates outlast the longest countdown of 614, so at least one blink runs on entry e1,
    // which has only two frames.
    for (int i = 0; i < 700; ++i)
        c->Update();
    Composed(*c);

    // There is only one cheek, so -1 and 1 are both rejected and cheekIndex stays 0.
    for (int bad : {-1, 1}) {
        c->SetCheek(bad, true);
        EXPECT_EQ(c->cheeks.cheekVisible, 0) << bad;
        EXPECT_EQ(c->cheekIndex, 0);
    }
    // Lookup by name fails for a name not in the list and succeeds for blush.
    EXPECT_FALSE(c->SetCheekByName("tears"));
    EXPECT_TRUE(c->SetCheekByName("blush"));
    EXPECT_EQ(c->cheeks.cheekVisible, 0) << "by name keeps the visible flag";
}

TEST_F(CharacterTest, FadeInEndsShownAndBlinking)
{
    auto c = Make();
    // With a step of 100 the alpha goes 100, 200 and then clamps at 255, where the state becomes
    // Shown and blinking is enabled.
    c->state = Character::FadingIn;
    c->fadeStep = 100;
    for (int expected : {100, 200, 255}) {
        EXPECT_EQ(c->eyes.blinkEnabled, 0);
        c->Update();
        EXPECT_EQ(c->alpha, expected);
    }
    EXPECT_EQ(c->state, Character::Shown);
    EXPECT_EQ(c->eyes.blinkEnabled, 1);

    // FadedOut with a step of 200 goes from 255 to 55 and then clamps at 0, staying FadedOut.
    c->state = Character::FadedOut;
    c->fadeStep = 200;
    c->Update();
    c->Update();
    EXPECT_EQ(c->alpha, 0);
    EXPECT_EQ(c->state, Character::FadedOut);
}

TEST_F(CharacterTest, LeavingRemovesTheCharacterWhenItsAlphaReachesZero)
{
    Objects::ObjectManager objects;
    // LayerIndex turns a layer name into the index that Add takes.
    const int layer = Objects::ObjectManager::LayerIndex("立ち絵中");
    Character* fading = Make().release();
    Character* atOnce = Make().release();
    for (Character* c : {fading, atOnce}) {
        c->alpha = 255;
        objects.Add(c, layer);
    }
    // Exit(0, 0) leaves at once, but the removal waits for the next update pass.
    atOnce->Exit(0, 0);
    EXPECT_TRUE(objects.Contains(atOnce)) << "removed after the update pass";
    // Exit(1, 15) fades by 15 per update and stops blinking; 255 / 15 = 17 updates bring the alpha
    // to 0.
    fading->Exit(1, 15);
    fading->Exit(1, 1); // already leaving: ignored
    EXPECT_EQ(fading->fadeStep, 15);
    EXPECT_EQ(fading->eyes.blinkEnabled, 0);
    int updates = 0;
    while (objects.Contains(fading) && updates < 40) {
        objects.Update();
        ++updates;
    }
    // The immediate exit was removed during the first of those updates.
    EXPECT_FALSE(objects.Contains(atOnce));
    EXPECT_EQ(updates, 17);
}

TEST_F(CharacterTest, ManagerSendsALayersCharactersAway)
{
    Objects::ObjectManager objects;
    const int layer = Objects::ObjectManager::LayerIndex("立ち絵左");
    Character* a = Make().release();
    Character* b = Make().release();
    a->alpha = b->alpha = 255;
    objects.Add(a, layer);
    // Without the immediate flag, the character starts leaving with a step of 10.
    objects.ExitCharacters(layer, false);
    EXPECT_EQ(a->state, Character::Leaving);
    EXPECT_EQ(a->fadeStep, 10);
    objects.Add(b, layer);
    // With the flag, b is removed before the call returns, while a, already leaving, is not
    // touched and keeps its alpha.
    objects.ExitCharacters(layer, true);
    EXPECT_FALSE(objects.Contains(b)) << "gone when the call returns";
    EXPECT_TRUE(objects.Contains(a)) << "already leaving: left to fade";
    EXPECT_EQ(a->alpha, 255);
}

TEST_F(CharacterTest, GlidesToItsTarget)
{
    struct Case {
        int mode;
        std::vector<float> xs;
    } cases[] = {
        {0, {0.0f, 25.0f, 50.0f, 75.0f, 100.0f, 100.0f}},
        {2, {0.0f, 43.75f, 75.0f, 93.75f, 100.0f, 100.0f}}, // ends slowly
        {1, {0.0f, 6.25f, 25.0f, 56.25f, 100.0f, 100.0f}},  // starts slowly
    };
    // Mode 0 moves a quarter each update; mode 2 follows 100 * (1 - (1 - t)^2) and mode 1 follows
    // 100 * t^2 for t = 0.25, 0.5, 0.75 and 1, after a first update that stays at 0. Unlike
    // Background::MoveTo, the mode comes first here.
    for (const Case& k : cases) {
        auto c = Make();
        c->MoveTo(k.mode, 100, -40, 4);
        for (size_t i = 0; i < k.xs.size(); ++i) {
            c->Update();
            EXPECT_FLOAT_EQ(c->x, k.xs[i]) << "mode " << k.mode << " update " << i;
        }
        EXPECT_FLOAT_EQ(c->y, -40.0f);
        EXPECT_EQ(c->stepsLeft, -1);
    }
    auto jump = Make();
    // Zero steps jump to the target on the first update.
    jump->MoveTo(0, 30, 20, 0);
    jump->Update();
    EXPECT_FLOAT_EQ(jump->x, 30.0f);
}

TEST_F(CharacterTest, FrontAnimationOutsideThePictureIsAlsoDrawnOnItsOwn)
{
    auto c = Make(true);
    c->x = 10;
    c->y = 10;
    c->alpha = 255;
    BeginFrame(0);
    c->Draw();
    const auto screen = EndFrame();
    const auto picture = Pixels(c->GetPictureBoard()->texture->GetDeviceTexture());
    // Clipped into the picture: its right half lands on columns 0 and 1.
    EXPECT_EQ(At(picture, 0, 1), Sheet(26, 4));
    EXPECT_EQ(At(picture, 2, 1), Sheet(2, 1));
    // And drawn at the character's place plus (-2, 1).
    EXPECT_EQ(screen[11 * kWidth + 8] & 0xFFFFFF, Sheet(24, 4) & 0xFFFFFF);
    EXPECT_EQ(screen[10 * kWidth + 8] & 0xFFFFFF, 0u);
}

TEST_F(CharacterTest, HeroineFaceHiddenByThePreference)
{
    Variable::Preference preference;
    auto c = Make();
    c->name = "主人公顔";
    c->alpha = 255;
    for (int visible : {0, 1}) {
        // The preference flag decides whether a character with this name reaches the screen: pixel
        // (7, 7) is black when it is 0 and the body colour when it is 1.
        preference.heroinefacevisible = visible;
        BeginFrame(0);
        c->Draw();
        const auto screen = EndFrame();
        EXPECT_EQ(screen[7 * kWidth + 7] & 0xFFFFFF, visible ? Sheet(7, 7) & 0xFFFFFF : 0u) << visible;
    }
}

TEST_F(CharacterTest, DefinitionFileBuildsTheCharacter)
{
    const std::string path =
        (Testing::BinaryDir() / "test-fixtures" / "objects" / "character.qvobj").string();
    Objects::ObjectLoader loader;
    Testing::LogCapture log; // the fixture's sheet is missing: logged, still a character
    std::unique_ptr<Objects::Object> object(loader.Load(path));
    auto* c = dynamic_cast<Character*>(object.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "ハル");
    // These values come from the definition file in the build's test-fixtures folder.
    EXPECT_EQ(c->offsetX, -100.0f);
    EXPECT_EQ(c->offsetY, 20.0f);
    EXPECT_EQ(c->GetWidth(), 300);
    EXPECT_EQ(c->GetHeight(), 500);
    EXPECT_EQ(c->face.EntryCount(), 2);
    EXPECT_EQ(c->eyes.EntryCount(), 1);
    ASSERT_NE(c->FindAnimation("sweat"), nullptr);
    EXPECT_EQ(c->FindAnimation("tears"), nullptr);
    // There is no sheet board because the sheet picture is missing, and the loaded character
    // starts fully transparent.
    EXPECT_EQ(c->GetSheetBoard(), nullptr);
    EXPECT_EQ(c->alpha, 0);
    c->alpha = 255;
    BeginFrame(0);
    c->Draw(); // an empty picture, no crash
    EndFrame();
}

} // namespace
