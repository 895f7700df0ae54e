/*
 * Tests the picture overlays one at a time: speed lines, blood, the 波動 shock wave, 神降し and the
 * aura. Each test writes solid pictures or a two-frame sheet, places the effect by its
 * RegisteredName, and steps it to given updates or to the effect's own count. It then checks
 * alphas, states, positions and the colour of a pixel in a drawn frame. The 波動 tests also check
 * how its "interval;speed;repeat" argument is parsed and how spawns follow a clock that moves 16
 * ms an update. They also check that waves and the effect leave on schedule even with no pictures.
 * The aura tests check its dark board, which dims the background but leaves a character untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/catalogue/BloodEffect.h"
#include "effects/catalogue/CenterLineEffect.h"
#include "effects/catalogue/HadouEffect.h"
#include "effects/catalogue/KamioroshiEffect.h"
#include "effects/catalogue/OuraEffect.h"
#include "objects/BoardObject.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using namespace Effects;

namespace {

class PictureOverlayTest : public CatalogueFixture {
protected:
    // Red wave01 and blue wave02, so a drawn pixel tells which wave picture shows.
    void Waves()
    {
        Solid("Effect/波動/wave01.png", 8, 8, 0xFFFF0000u);
        Solid("Effect/波動/wave02.png", 8, 8, 0xFF0000FFu);
    }

    HadouEffect* Hadou(const std::string& argument)
    {
        return static_cast<HadouEffect*>(Place(HadouEffect::RegisteredName, argument));
    }
};

} // namespace

TEST_F(PictureOverlayTest, SpeedLinesShowEachPictureForFourUpdates)
{
    for (int k = 1; k <= 3; ++k)
        Solid("Effect/集中線/speed0" + std::to_string(k) + ".png", 8, 8, 0xFFFFFFFFu);
    auto* lines = static_cast<CenterLineEffect*>(Place(CenterLineEffect::RegisteredName));
    ASSERT_NE(lines, nullptr);
    // Before any update each board is hidden at alpha 0, 512 wide and drawn at scale 2.0.
    for (const Drawing::OwnedBoard& board : lines->boards) {
        EXPECT_EQ(Alpha(board), 0);
        EXPECT_EQ(board->GetWidth(), 512);
        EXPECT_EQ(board->scale, 2.0f);
    }
    struct At {
        int update;
        std::vector<int> alphas;
    };
    int done = 0;
    // One board shows at alpha 192 for four updates at a time: board 1 for updates 1 to 4, board 2
    // from 5, board 3 for 9 to 12, and board 1 again from 13, a cycle of 12.
    for (const At& at : std::vector<At>{{1, {192, 0, 0}}, {4, {192, 0, 0}}, {5, {0, 192, 0}}, {9, {0, 0, 192}},
                                        {12, {0, 0, 192}}, {13, {192, 0, 0}}}) {
        // done keeps the last update reached, so each row runs only the difference.
        Steps(at.update - done);
        done = at.update;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(Alpha(lines->boards[k]), at.alphas[k]) << "update " << at.update << " board " << k + 1;
    }
}

TEST_F(PictureOverlayTest, BloodSplashesStainsAndFadesOnSchedule)
{
    Solid("Effect/血痕/blood1.png", 16, 16, 0xFF800000u);
    Solid("Effect/血痕/blood2.png", 16, 16, 0xFFFF0000u);
    auto* blood = static_cast<BloodEffect*>(Place(BloodEffect::RegisteredName));
    ASSERT_NE(blood, nullptr);
    // The splash shows from creation through count 3.
    EXPECT_EQ(Red(DrawOnly(0xFF000000u).At(4, 4)), 0xFF);
    struct At {
        int count;
        int alpha;
        int drawnRed; // what the top-left pixel shows over black
    };
    // The splash, red 0xFF, covers the stain through count 3. From count 4 the stain, red 0x80,
    // shows at its own alpha, full by count 16 and held to 119. It then falls 20 a count, from 240
    // at 120 to 40 at 130, which count 131 keeps. Mul gives the red the stain leaves over black at
    // that alpha.
    for (const At& at : std::vector<At>{{1, 255, 0xFF}, {3, 255, 0xFF}, {4, 200, Mul(0x80, 200)},
                                        {11, 220, Mul(0x80, 220)}, {16, 255, 0x80}, {119, 255, 0x80},
                                        {120, 240, Mul(0x80, 240)}, {130, 40, Mul(0x80, 40)}, {131, 40, Mul(0x80, 40)}}) {
        // Stepping by the difference to blood->count keys the rows to the effect's own count; the
        // ASSERT confirms it landed there.
        Steps(at.count - blood->count);
        ASSERT_EQ(blood->count, at.count);
        EXPECT_EQ(blood->stainAlpha, at.alpha) << "count " << at.count;
        EXPECT_EQ(Red(DrawOnly(0xFF000000u).At(4, 4)), at.drawnRed) << "count " << at.count;
    }
    EXPECT_EQ(EffectCount(), 1u);
    Step(); // count 132
    EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(PictureOverlayTest, BloodEndsAlthoughTheFrameOfCount131IsNotDrawn)
{
    auto* blood = static_cast<BloodEffect*>(Place(BloodEffect::RegisteredName));
    ASSERT_NE(blood, nullptr);
    Steps(131); // nothing drawn at all, and no pictures either
    EXPECT_EQ(EffectCount(), 1u);
    // Removal comes on the update of count 132 even though no frame was drawn and no picture
    // loaded.
    Step();
    EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(PictureOverlayTest, ShockWaveArgumentsAreCheckedInOrder)
{
    Waves();
    struct Case {
        const char* argument;
        const char* message; // null: accepted
    };
    // Each rejected argument breaks one rule: a count other than three, an interval outside 100 to
    // 5000 ms (text and an overlong number share that message), a speed outside 1 to 1000, or a
    // repeat outside 1 to 100. The two accepted ones show that empty fields before the numbers are
    // dropped and spaces around them are ignored.
    const std::vector<Case> cases = {
        {"1000;100", "波動：引数の数が不正です"},
        {"50;100;3", "波動：間隔100～5000(ms)の間で指定してください。"},
        {"abc;100;3", "波動：間隔100～5000(ms)の間で指定してください。"},
        {"99999999999;100;3", "波動：間隔100～5000(ms)の間で指定してください。"},
        {"1000;0;3", "波動：速度は1～1000の間で指定してください。"},
        {"1000;100;101", "波動：繰り返し回数は1～100の間で指定してください。"},
        {"1000;100;-1", "波動：繰り返し回数は1～100の間で指定してください。"},
        {";;1000;100;3", nullptr},
        {" 1000 ; 100 ; 3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        Testing::LogCapture log;
        const size_t boards = manager->GetBoardCount();
        HadouEffect* hadou = Hadou(c.argument);
        ASSERT_NE(hadou, nullptr);
        // A rejected argument logs just its message and finishes the effect at once; one update
        // later the effect is gone with no board left.
        if (c.message != nullptr) {
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
            EXPECT_TRUE(hadou->IsFinished());
            Step();
            EXPECT_EQ(EffectCount(), 0u);
            EXPECT_EQ(manager->GetBoardCount(), boards);
        } else {
            EXPECT_TRUE(log.Messages().empty()) << log.All();
            // Both accepted forms read as interval 1000, repeat 3, and a speed of 100 giving a
            // scaleStep of 0.1.
            EXPECT_EQ(hadou->interval, 1000);
            EXPECT_EQ(hadou->repeat, 3);
            EXPECT_FLOAT_EQ(hadou->scaleStep, 0.1f);
            effects.ClearAll();
        }
    }
}

TEST_F(PictureOverlayTest, ShockWavesSpawnOnTheClockAndLeaveAfter144Updates)
{
    Waves();
    HadouEffect* hadou = Hadou("1000;100;3");
    ASSERT_NE(hadou, nullptr);
    // The clock moves 16 ms a frame: more than 1000 ms after the first spawn
    // (update 1) is update 64, then 127.
    const auto centre = [&] { return DrawOnly(0xFF000000u).Rgb(512, 288); };
    Step();
    ASSERT_EQ(hadou->waves.size(), 1u);
    // The first wave is placed at (462, 238), 50 left of and above the centre pixel (512, 288)
    // that centre samples.
    EXPECT_EQ(hadou->waves[0]->x, 462);
    EXPECT_EQ(hadou->waves[0]->y, 238);
    // Red wave01 shows first; after the spawns at 64 and 127 the centre shows blue and then red
    // again.
    EXPECT_EQ(centre(), 0xFF0000u);
    Steps(62);
    EXPECT_EQ(hadou->spawned, 1);
    Step(); // 64
    EXPECT_EQ(hadou->spawned, 2);
    EXPECT_EQ(centre(), 0x0000FFu);
    Steps(63); // 127
    EXPECT_EQ(hadou->spawned, 3);
    EXPECT_EQ(centre(), 0xFF0000u);
    // Each wave grows from 1.0 by 0.1 an update, after the one it appears in,
    // and goes once 100 x its scale passes 1536.
    float scale = 1.0f;
    int grown = 0;
    // The loop repeats that float growth until 100 x scale, truncated, passes 1536, giving 144
    // updates of growth.
    while (static_cast<int>(100.0f * scale) <= 1536) {
        scale += 0.1f;
        ++grown;
    }
    EXPECT_EQ(grown, 144);
    // The first wave appears at update 1 and grows from 2, so it goes at 1 + 144 = 145; the last,
    // spawned at 127, goes at 127 + 144 = 271.
    Steps(1 + grown - 127); // update 145: the first wave has gone
    EXPECT_EQ(hadou->waves.size(), 2u);
    Steps(270 - 145);
    EXPECT_EQ(hadou->waves.size(), 1u);
    EXPECT_EQ(EffectCount(), 1u);
    Step(); // 271: the last goes, and the effect with it
    EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(PictureOverlayTest, TheFirstWaveComesAtTheFirstUpdateWhateverTheClock)
{
    Waves();
    // The clock starts at 34; the first Step moves it 16 to 50, and the wave spawns then although
    // no interval has passed.
    g_catalogueNow = 34;
    HadouEffect* hadou = Hadou("1000;100;3");
    ASSERT_NE(hadou, nullptr);
    Step(); // the clock reads 50
    EXPECT_EQ(hadou->spawned, 1);
    EXPECT_EQ(hadou->waves.size(), 1u);
    EXPECT_EQ(hadou->lastSpawnTime, 50u);
}

TEST_F(PictureOverlayTest, MissingWavePicturesCountAsWavesAndTheEffectEnds)
{
    Testing::LogCapture log;
    HadouEffect* hadou = Hadou("1000;100;3");
    ASSERT_NE(hadou, nullptr);
    Steps(126);
    // No picture loads, yet each spawn still counts: two by update 126.
    EXPECT_EQ(hadou->spawned, 2);
    EXPECT_EQ(EffectCount(), 1u);
    Step(); // the third spawn, update 127
    // With no wave to grow, the third spawn ends the effect in its own update rather than at 271.
    EXPECT_EQ(EffectCount(), 0u);
    size_t failures = 0;
    for (const std::string& line : log.Messages())
        failures += line.find("load texture failed") != std::string::npos && line.find("wave0") != std::string::npos;
    EXPECT_EQ(failures, 3u) << log.All();
}

TEST_F(PictureOverlayTest, DescentShowsItsPicturesInTurnAboutTheLayer)
{
    settings->Position.CharacterCenter.X = 512;
    for (int k = 1; k <= 12; ++k)
        if (k != 7) // one missing: its slot stays empty
            Solid("Effect/神降し/神降し" + std::to_string(k) + ".png", 100, 40,
                  0xFF000000u | uint32_t(k * 20) << 16);
    auto* descent = static_cast<KamioroshiEffect*>(Place(KamioroshiEffect::RegisteredName, "", "立ち絵中"));
    ASSERT_NE(descent, nullptr);
    // CharacterCenter.X is 512 and each picture 100 wide, so the first board sits at 512 - 50 =
    // 462 and is added onto what lies beneath.
    EXPECT_EQ(descent->boards[0]->x, 462);
    EXPECT_EQ(descent->boards[0]->blendMode, Drawing::TextureBoard::BlendAdd);
    EXPECT_FALSE(descent->boards[6]);
    struct At {
        int count;
        int picture; // 1-based, 0 for nothing
    };
    // Each picture shows for five counts: 1 for counts 0 to 4, 2 from 5, and 12 at 59, so count 60
    // begins picture 1 again. Picture 7 was never written, so counts 30 to 34 leave the pixel
    // black.
    for (const At& at : std::vector<At>{{0, 1}, {4, 1}, {5, 2}, {30, 7}, {34, 7}, {35, 8}, {59, 12}, {60, 1}}) {
        Steps(at.count - static_cast<int>(descent->count));
        const uint32_t shown = DrawOnly(0xFF000000u).At(512, 20);
        // Picture k is solid with red k x 20 over black, so the red at (512, 20) names the picture
        // drawn.
        EXPECT_EQ(Red(shown), at.picture == 7 ? 0 : at.picture * 20) << "count " << at.count;
    }
    EXPECT_FALSE(descent->IsFinished());
}

TEST_F(PictureOverlayTest, AuraRisesHoldsAndFadesWhileTheDarkBoardDims)
{
    WriteTwoFrameSheet("aura.png", {"aura"});
    settings->Position.CharacterLeft.X = 300;
    auto* aura = static_cast<OuraEffect*>(Place(OuraEffect::RegisteredName, "暗転", "立ち絵左"));
    ASSERT_NE(aura, nullptr);
    ASSERT_EQ(aura->GetParticles().size(), 1u);
    const Objects::StopMotionAnimation& particle = *aura->GetParticles()[0];
    Drawing::TextureBoard* board = particle.GetBoard();
    ASSERT_NE(board, nullptr);
    // With CharacterLeft.X at 300 the particle's board is at (172, 192), scale 2.5, additive and
    // tinted with AuraColour.
    EXPECT_EQ(board->x, 172);
    EXPECT_EQ(board->y, 192);
    EXPECT_EQ(board->scale, 2.5f);
    EXPECT_EQ(board->blendMode, Drawing::TextureBoard::BlendAdd);
    EXPECT_EQ(board->quad->colorTopLeft, OuraEffect::AuraColour);
    struct At {
        int update;
        int auraAlpha;
        int auraState;
        int darkAlpha;
    };
    int done = 0;
    // The aura's alpha climbs 10 an update to 250 at 25 and holds 255 in state 1 from 26. It
    // enters state 2 at 86, falls 10 an update from 87, and reaches 0 and state 3 at 112. The dark
    // board climbs 5 an update to 125 at 25, holds 128 from 26 to 97, then falls 5 an update: 123
    // at 98, 128 - 5 x 14 = 58 at 111, and 0 at 123.
    for (const At& at : std::vector<At>{{1, 10, 0, 5}, {25, 250, 0, 125}, {26, 255, 1, 128}, {86, 255, 2, 128},
                                        {87, 245, 2, 128}, {97, 145, 2, 128}, {98, 135, 2, 123}, {111, 5, 2, 58},
                                        {112, 0, 3, 53}, {122, 0, 3, 3}, {123, 0, 3, 0}, {200, 0, 3, 0}}) {
        Steps(at.update - done);
        done = at.update;
        EXPECT_EQ(board->quad->alpha, at.auraAlpha) << "update " << at.update;
        EXPECT_EQ(particle.state, at.auraState) << "update " << at.update;
        EXPECT_EQ(Alpha(aura->darkBoard), at.darkAlpha) << "update " << at.update;
    }
    // Both alphas are 0 from update 123, yet the effect is still there at 200.
    EXPECT_EQ(EffectCount(), 1u);
}

TEST_F(PictureOverlayTest, DarkenedAuraDimsTheBackgroundButNotTheCharacters)
{
    WriteTwoFrameSheet("aura.png", {"aura"});
    Solid("Character/stand.png", 40, 40, 0xFF30A050u);
    auto* character = new Objects::BoardObject();
    ASSERT_TRUE(character->AttachPicture(TextureFolder() + "Character/stand.png"));
    character->x = 800;
    character->y = 400;
    character->alpha = 255;
    // A 40 x 40 character at (800, 400) on the 立ち絵左 layer, the position the aura is placed at.
    scene->GetObjectManager().Add(character, Objects::ObjectManager::LayerIndex("立ち絵左"));
    ASSERT_NE(Place(OuraEffect::RegisteredName, "暗転", "立ち絵左"), nullptr);
    Steps(25);
    const Testing::Picture frame = DrawnFrame(0xFF80C040u); // update 26: dark at 128
    // At (600, 100), away from the character and the aura, each background channel is blended with
    // 0 at alpha 128.
    EXPECT_EQ(Red(frame.At(600, 100)), Over(0, 0x80, 128));
    EXPECT_EQ(Green(frame.At(600, 100)), Over(0, 0xC0, 128));
    EXPECT_EQ(Blue(frame.At(600, 100)), Over(0, 0x40, 128));
    // Inside the character the pixel keeps the character's own colour, so the dark board does not
    // cover that layer.
    EXPECT_EQ(frame.Rgb(810, 410), 0x30A050u);
}

TEST_F(PictureOverlayTest, AuraWithoutPositionMakesNothingAndStays)
{
    Testing::LogCapture log;
    const size_t boards = manager->GetBoardCount();
    auto* aura = static_cast<OuraEffect*>(Place(OuraEffect::RegisteredName, "暗転"));
    ASSERT_NE(aura, nullptr);
    // With no position no particle is made and no board added, and the effect stays for 200
    // updates without logging.
    EXPECT_TRUE(aura->GetParticles().empty());
    EXPECT_EQ(manager->GetBoardCount(), boards);
    Steps(200);
    EXPECT_EQ(EffectCount(), 1u);
    EXPECT_TRUE(log.Messages().empty()) << log.All();
    // 明転 is not accepted: no dark board is made, and the message asks for 暗転 or an empty argument.
    auto* plain = static_cast<OuraEffect*>(Place(OuraEffect::RegisteredName, "明転", "立ち絵左"));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->darkBoard);
    EXPECT_TRUE(log.Contains("オーラ：暗転を指定するか、空にしてください。(明転)"));
}
