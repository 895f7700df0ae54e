/*
 * Tests the affection burst, crow and fairy effects and how boards are released by every catalogue
 * effect. The FlightTest fixture writes each effect's pictures and sound, places an effect, and
 * then steps the scene: each update adds 16 to the catalogue clock, updates the object manager,
 * records what is running and removes finished effects. Each random test seeds the effect's random
 * source and an Lcg with the same number. It then draws the Lcg values in the effect's own order,
 * so every expected position, scale, delay and alpha can be checked exactly. Most tests end by
 * checking that the board count is back where it started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/CharacterNames.h"
#include "effects/catalogue/AffectionUpEffect.h"
#include "effects/catalogue/CrowInEffect.h"
#include "effects/catalogue/DreamFogExEffect.h"
#include "effects/catalogue/FairyOutEffect.h"
#include "objects/BoardObject.h"
#include "data/SQLiteConnection.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using Effects::AffectionUpEffect;
using Effects::CrowInEffect;
using Effects::FairyOutEffect;
using Effects::SpriteAnimationFrame;
using Effects::SpriteAnimationGroup;

namespace {

// Radians per degree (π/180), used to turn whole-degree draws into the radians the frames hold.
constexpr float kDegree = 0.017453292f;
// Two distinct solid colours: the crow pictures are painted with them so the drawn frame shows
// which half of the picture lands on which side.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Only the file name is compared, so the effects' folders never enter the expectations.
std::string FileOf(const SpriteAnimationFrame& frame)
{
    return std::filesystem::path(frame.picturePath).filename().string();
}

// A quad flipped horizontally has its top-left u greater than its top-right u, for example 1 on
// the left and 0 on the right.
bool MirroredH(const Drawing::TextureBoard* board)
{
    const auto* v = board->quad->GetVertices();
    return v[Drawing::Vertex::TopLeft].u > v[Drawing::Vertex::TopRight].u;
}

// A running frame as it stood after one update.
struct Seen {
    // Index into the vector the groupsOf callable returned for that update, not a group id.
    size_t group = 0;
    std::string file;
    int32_t x = 0;
    int32_t y = 0;
    float scale = 0.0f;
    // The quad's alpha, 0 to 255.
    int alpha = 0;
};

class FlightTest : public CatalogueFixture {
protected:
    // The base SetUp must run first because it creates the settings written on the next line.
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The layer the tests name ("立ち絵中"): its default point.
        settings->Position.CharacterCenter = {500, 300};
    }

    // Three row pictures, one per cast member, then the petal picture and the chime, all under the
    // effect's folder.
    void WriteAffectionPictures()
    {
        for (int row = 0; row < 3; ++row)
            Solid(std::string(AffectionUpEffect::Folder) + AffectionUpEffect::RowPicture(row), 16, 16, kRed);
        Solid(std::string(AffectionUpEffect::Folder) + AffectionUpEffect::PetalPicture, 16, 16, kBlue);
        WriteSoundEffect(AffectionUpEffect::SoundName);
    }
    // Every wing picture red on its left half and blue on its right.
    void WriteCrowPictures()
    {
        // Five 256 by 256 wing frames named crow_01 to crow_05. The split at x 128 gives each half
        // its own colour, which shows mirroring.
        for (int i = 1; i <= 5; ++i)
            WritePicture(std::string(CrowInEffect::Folder) + "crow_0" + std::to_string(i) + ".png", 256, 256,
                         [](int x, int) { return x < 128 ? kRed : kBlue; });
        Solid(std::string(CrowInEffect::Folder) + "feather.png", 16, 32, 0xFFFFFFFFu);
    }
    // Passing false leaves out the star sheet, so the fairy's stars cannot load their animation.
    void WriteFairyPictures(bool withStars = true)
    {
        for (int i = 1; i <= 3; ++i)
            Solid(std::string(FairyOutEffect::Folder) + "youseiup_0" + std::to_string(i) + ".png", 64, 64,
                  0xFF808080u);
        if (withStars)
            WriteTwoFrameSheet("hoshi.png", {FairyOutEffect::StarAnimation});
    }

    // The running frames of every group after one update, read before the
    // frame's removal; the update in which the effect went is `removedIn`.
    template <class GroupsOf>
    std::vector<std::vector<Seen>> Run(Effects::Effect* effect, int updates, GroupsOf groupsOf)
    {
        // The empty first entry makes out[u] hold what was running after update u. For example,
        // seen[1] is the first update.
        std::vector<std::vector<Seen>> out(1);
        // Stays 0 if the effect is still in the scene after `updates` updates.
        removedIn = 0;
        for (int update = 1; update <= updates; ++update) {
            g_catalogueNow += 16;
            scene->GetObjectManager().Update();
            std::vector<Seen> seen;
            const std::vector<const SpriteAnimationGroup*> groups = groupsOf();
            for (size_t g = 0; g < groups.size(); ++g) {
                for (const auto& frame : groups[g]->GetFrames()) {
                    // Frames still waiting out their delay, and frames already done, are left out,
                    // so an empty entry means nothing of that group is drawn.
                    if (!frame->IsRunning())
                        continue;
                    const Drawing::TextureBoard* board = frame->board.Get();
                    seen.push_back({g, FileOf(*frame), board->x, board->y, board->scale, board->quad->alpha});
                }
            }
            out.push_back(seen);
            // Finished effects are removed only after recording, so the frames of the update in
            // which the effect ends still appear in the output.
            effects.RemoveFinished();
            if (!scene->GetObjectManager().Contains(effect)) {
                removedIn = update;
                break;
            }
        }
        return out;
    }

    // Raw pointers to the effect's groups, in the effect's own order.
    static std::vector<const SpriteAnimationGroup*> GroupsOf(const Effects::SpriteGroupsEffect* effect)
    {
        std::vector<const SpriteAnimationGroup*> out;
        for (const auto& group : effect->GetGroups())
            out.push_back(group.get());
        return out;
    }

    int removedIn = 0;
};

// What the Part's draws give one sprite of the burst.
struct Drift {
    // One sprite's draws: rotation and spin in radians, scale as a factor, rise as a per-update
    // vertical velocity, delay in updates, and the start point.
    float rotation, spin, scale, rise;
    int delay, x, y;
};

// The draws are taken in the effect's order (rotation, spin, scale, rise, delay, x, y), and any
// change of order desynchronises every later value. From the ranges checked in the small-burst
// test, g.R(n) lies in 0..n-1. For example, R(20) = 0 gives a spin of -1 degree; with scaleBase
// 20, R(10) = 3 gives scale 0.23; R(10) = 5 gives a rise of -1.5.
Drift DrawDrift(Lcg& g, int x0, int scaleBase, bool left, int width, int leftFrom, int rightFrom, int top)
{
    Drift d{};
    d.rotation = static_cast<float>(g.R(360)) * kDegree;
    d.spin = (static_cast<float>(g.R(20)) / 10.0f - 1.0f) * kDegree;
    d.scale = static_cast<float>(g.R(10) + scaleBase) / 100.0f;
    d.rise = static_cast<float>(-10 - g.R(10)) / 10.0f;
    d.delay = g.R(90);
    d.x = x0 + g.R(width) + (left ? leftFrom : rightFrom);
    // The y adds back the distance the sprite rises over its delay. For example, a delay of 40 at
    // a rise of -1.5 adds 60, so it comes into view near top + R(300).
    d.y = static_cast<int>(static_cast<float>(top + g.R(300)) + std::fabs(static_cast<float>(d.delay) * d.rise));
    return d;
}

} // namespace

// pictures and petals are group counts. The first picturesLeft pictures and the first petalsLeft
// petals take the left offsets, and the rest take the right ones.
struct BurstCase {
    const char* name;
    const char* argument;
    const char* position;
    const char* picture;
    int pictures, picturesLeft, petals, petalsLeft;
};

TEST_F(FlightTest, TheAffectionBurstFollowsItsDrawsAndEndsWithItsLastFrame)
{
    WriteAffectionPictures();
    // The picture depends on the argument. 澪 gives ch14, while an empty argument or 葵 gives ch13,
    // for both the full and the small burst.
    const BurstCase cases[] = {
        {"好感度上昇", "澪", "立ち絵中", "koukan_up_ch14.png", 8, 4, 15, 7},
        {"好感度ちょっと上昇", "", "立ち絵中", "koukan_up_ch13.png", 4, 2, 8, 4},
        // No layer: the effect's integer x, 0 for a plain tag.
        {"好感度ちょっと上昇", "葵", "", "koukan_up_ch13.png", 4, 2, 8, 4},
        {"好感度上昇", "葵", "どこにもない", "koukan_up_ch13.png", 8, 4, 15, 7},
    };
    uint32_t seed = 7;
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.argument + "/" + c.position);
        // Each case gets its own seed (8, 9, 10, 11), given to both the effect's source and the
        // Lcg.
        Utility::SeedRandom(++seed);
        Lcg g(seed);
        const size_t boardsBefore = manager->GetBoardCount();
        auto* burst = dynamic_cast<AffectionUpEffect*>(Place(c.name, c.argument, c.position));
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->layer, 16);
        EXPECT_TRUE(sounds->Exists(AffectionUpEffect::SoundName));
        EXPECT_FALSE(sounds->IsStopped(AffectionUpEffect::SoundName));
        // Only the named layer supplies the point x of 500 from SetUp. An empty or unknown
        // position leaves 0.
        const int x0 = std::string(c.position) == "立ち絵中" ? 500 : 0;
        const auto& groups = burst->GetGroups();
        // The groups hold the pictures first, then the petals.
        ASSERT_EQ(groups.size(), static_cast<size_t>(c.pictures + c.petals));
        int lastEnd = 0;
        for (int i = 0; i < c.pictures; ++i) {
            const Drift d = DrawDrift(g, x0, 20, i < c.picturesLeft, 130, -200, 20, 156);
            const SpriteAnimationGroup& group = *groups[static_cast<size_t>(i)];
            ASSERT_EQ(group.GetFrames().size(), 1u);
            const SpriteAnimationFrame& f = *group.GetFrames()[0];
            EXPECT_EQ(FileOf(f), c.picture);
            EXPECT_EQ(group.blendMode, 0);
            EXPECT_EQ(group.velocityX, 0.0f);
            EXPECT_EQ(group.velocityY, d.rise);
            EXPECT_EQ(f.x, d.x);
            EXPECT_EQ(f.y, d.y);
            EXPECT_EQ(f.scale, d.scale);
            EXPECT_EQ(f.scaleTo, d.scale);
            EXPECT_EQ(f.rotation, d.rotation);
            EXPECT_EQ(f.spin, d.spin);
            EXPECT_EQ(f.alphaFrom, 240);
            EXPECT_EQ(f.alphaTo, 0);
            EXPECT_EQ(f.delay, d.delay);
            EXPECT_EQ(f.duration, 160);
            // A picture ends one update after delay + 160. For example, a delay of 40 ends it in
            // update 201. The effect is removed in the update its last sprite ends.
            lastEnd = std::max(lastEnd, d.delay + 161);
        }
        for (int j = 0; j < c.petals; ++j) {
            const Drift d = DrawDrift(g, x0, 50, j < c.petalsLeft, 170, -200, -30, 188);
            const SpriteAnimationGroup& group = *groups[static_cast<size_t>(c.pictures + j)];
            ASSERT_EQ(group.GetFrames().size(), 3u);
            EXPECT_EQ(group.blendMode, 1);
            EXPECT_EQ(group.velocityY, d.rise);
            struct Petal {
                float from, to;
                int alphaFrom, alphaTo, delay, duration;
                uint32_t corner;
            };
            // Each petal has three frames. The tinted base fades from 250 over 120 updates. A
            // white flash grows by 0.2 over 30 updates starting 10 later, then shrinks back over
            // 40 updates starting at delay + 40.
            const Petal petals[3] = {{d.scale, d.scale, 250, 0, d.delay, 120, AffectionUpEffect::PetalTint},
                                     {d.scale, d.scale + 0.2f, 0, 250, d.delay + 10, 30, 0xFFFFFFFFu},
                                     {d.scale + 0.2f, d.scale, 250, 0, d.delay + 40, 40, 0xFFFFFFFFu}};
            for (size_t k = 0; k < 3; ++k) {
                const SpriteAnimationFrame& f = *group.GetFrames()[k];
                EXPECT_EQ(FileOf(f), "watage_bara_02.png");
                EXPECT_EQ(f.x, d.x);
                EXPECT_EQ(f.y, d.y);
                EXPECT_EQ(f.scale, petals[k].from);
                EXPECT_EQ(f.scaleTo, petals[k].to);
                EXPECT_EQ(f.rotation, d.rotation);
                EXPECT_EQ(f.spin, d.spin);
                EXPECT_EQ(f.alphaFrom, petals[k].alphaFrom);
                EXPECT_EQ(f.alphaTo, petals[k].alphaTo);
                EXPECT_EQ(f.delay, petals[k].delay);
                EXPECT_EQ(f.duration, petals[k].duration);
                EXPECT_EQ(f.board->quad->colorTopLeft, petals[k].corner);
                EXPECT_EQ(f.board->quad->colorBottomRight, petals[k].corner);
            }
            // Only the base frame counts toward the end: the flash frames finish by delay + 80,
            // before the base's delay + 120.
            lastEnd = std::max(lastEnd, d.delay + 121);
        }
        const auto seen = Run(burst, 300, [&] { return GroupsOf(burst); });
        EXPECT_EQ(removedIn, lastEnd);
        // The latest end is a delay of 89 plus 161, which is 250.
        EXPECT_LE(removedIn, 250);
        // Each picture comes into view near 156 + rand % 300 whatever its
        // delay, since its group has been moving it from the first update.
        for (size_t u = 1; u < seen.size(); ++u) {
            for (const Seen& s : seen[u]) {
                // An alpha of 238 is one update into the 240-to-0 fade over 160 updates, which
                // marks the picture's first visible update. The window 154 to 456 is 156 + R(300)
                // with a little slack.
                if (s.group < static_cast<size_t>(c.pictures) && s.alpha == 238) {
                    EXPECT_TRUE(s.y >= 154 && s.y <= 456) << s.y;
                }
            }
        }
        // Every board the burst took is given back once it is removed.
        EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
    }
}

TEST_F(FlightTest, TheSmallBurstKeepsToItsSidesOfThePoint)
{
    WriteAffectionPictures();
    // Each seed gives a new set of x draws for the same range checks.
    for (uint32_t seed : {3u, 11u, 29u}) {
        Utility::SeedRandom(seed);
        auto* burst = static_cast<AffectionUpEffect*>(Place("好感度ちょっと上昇", "", "立ち絵中"));
        ASSERT_NE(burst, nullptr);
        const auto& groups = burst->GetGroups();
        ASSERT_EQ(groups.size(), 12u);
        for (size_t i = 0; i < groups.size(); ++i) {
            const int32_t x = groups[i]->GetFrames()[0]->x;
            // The small burst has 4 pictures and 8 petals around x 500. Left pictures span 500 −
            // 200 + 0..129 (300..429), and right pictures span 500 + 20 + 0..129 (520..649). Left
            // petals span 300 + 0..169 (300..469), and right petals span 470..639.
            const auto range = i < 2 ? std::pair{300, 429} : i < 4 ? std::pair{520, 649}
                             : i < 8 ? std::pair{300, 469} : std::pair{470, 639};
            EXPECT_TRUE(x >= range.first && x <= range.second) << i << ": " << x;
        }
        // Clears this burst before the next seed places another, so each check starts from a fresh
        // burst.
        effects.ClearAll();
    }
}

TEST_F(FlightTest, ANameInNoRowMakesNoBurstAndIsLogged)
{
    WriteAffectionPictures();
    const size_t boardsBefore = manager->GetBoardCount();
    // A trailing space, a protagonist-style name and an unknown name all miss the cast, because
    // the match is exact.
    for (const char* argument : {"澪 ", "主人公", "九人目"}) {
        SCOPED_TRACE(argument);
        Testing::LogCapture log;
        auto* burst = static_cast<AffectionUpEffect*>(Place("好感度上昇", argument, "立ち絵中"));
        ASSERT_NE(burst, nullptr);
        EXPECT_TRUE(burst->GetGroups().empty());
        EXPECT_FALSE(sounds->Exists(AffectionUpEffect::SoundName));
        EXPECT_TRUE(log.Contains(std::string("好感度上昇：登場人物の名前を指定してください。(") + argument + ")"))
            << log.All();
        // A burst with no groups leaves its layer after a single update.
        Step();
        EXPECT_FALSE(OnLayer16(burst));
    }
    // A game's own cast replaces the demo's: the old names no longer match.
    Effects::SetAffectionCharacters({"甲", "乙"});
    ASSERT_NE(Place("好感度上昇", "乙", "立ち絵中"), nullptr);
    EXPECT_TRUE(sounds->Exists(AffectionUpEffect::SoundName));
    auto* old = static_cast<AffectionUpEffect*>(Place("好感度上昇", "葵", "立ち絵中"));
    EXPECT_TRUE(old->GetGroups().empty());
    // Puts back the three-name cast that the other tests expect.
    Effects::SetAffectionCharacters({"葵", "澪", "千歳"});
    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
}

// A burst initialised again (at another integer x) replaces the first one
// rather than adding a second.
TEST_F(FlightTest, ASecondInitializeReplacesTheBurstAtTheIntegerX)
{
    WriteAffectionPictures();
    const size_t boardsBefore = manager->GetBoardCount();
    // Created but not added to a layer: the first Initialize has already taken its boards.
    Effects::Effect* burst = effects.CreateEffect("好感度上昇", "", "千歳", scene);
    ASSERT_NE(burst, nullptr);
    const size_t oneBurst = manager->GetBoardCount() - boardsBefore;
    // 8 pictures plus 15 petals of three frames each gives 53 boards.
    EXPECT_EQ(oneBurst, 8u + 15u * 3u);
    burst->pointX = 640;
    Utility::SeedRandom(5);
    Lcg g(5);
    // The second Initialize draws fresh from seed 5 at x 640. The board count staying at 53 shows
    // the first set was released, not kept alongside.
    burst->Initialize();
    ASSERT_TRUE(Effects::Effect::AddToLayer(burst));
    EXPECT_EQ(manager->GetBoardCount() - boardsBefore, oneBurst);
    const auto& groups = static_cast<AffectionUpEffect*>(burst)->GetGroups();
    ASSERT_EQ(groups.size(), 23u);
    for (int i = 0; i < 8; ++i) {
        const Drift d = DrawDrift(g, 640, 20, i < 4, 130, -200, 20, 156);
        EXPECT_EQ(groups[static_cast<size_t>(i)]->GetFrames()[0]->x, d.x);
        // The 千歳 argument selects row picture ch15.
        EXPECT_EQ(FileOf(*groups[static_cast<size_t>(i)]->GetFrames()[0]), "koukan_up_ch15.png");
    }
    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
}

// The choice list gives the burst its character's x when it creates it: one
// Initialize, which places the burst there (and sounds its chime once).
TEST_F(FlightTest, APointGivenAtCreationPlacesTheBurstInItsOneInitialize)
{
    WriteAffectionPictures();
    const size_t boardsBefore = manager->GetBoardCount();
    Utility::SeedRandom(9);
    Lcg g(9);
    const Utility::Point at{512, 40};
    // The point is passed at creation, and only its x is checked, as pointX 512.
    Effects::Effect* burst = effects.CreateEffect("好感度上昇", "", "千歳", scene, &at);
    ASSERT_NE(burst, nullptr);
    ASSERT_TRUE(Effects::Effect::AddToLayer(burst));
    EXPECT_EQ(burst->pointX, 512);
    // Exactly one burst's worth of boards shows that Initialize ran once.
    EXPECT_EQ(manager->GetBoardCount() - boardsBefore, 8u + 15u * 3u);
    const auto& groups = static_cast<AffectionUpEffect*>(burst)->GetGroups();
    ASSERT_EQ(groups.size(), 23u);
    for (int i = 0; i < 8; ++i) {
        const Drift d = DrawDrift(g, 512, 20, i < 4, 130, -200, 20, 156);
        EXPECT_EQ(groups[static_cast<size_t>(i)]->GetFrames()[0]->x, d.x);
    }
    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
}

TEST_F(FlightTest, TheCrowFliesBeatsItsWingsAndFadesWhileTheFeathersFall)
{
    WriteCrowPictures();
    // One expected row per update. alpha is the wing's alpha, and featherB says whether the second
    // feather is drawn then.
    struct Row {
        int update;
        const char* wing; // null: no crow drawn
        int alpha;
        bool featherB;
    };
    const Row rows[] = {
        {1, "crow_01.png", 246, false}, {5, "crow_02.png", 230, false}, {6, "crow_02.png", 226, true},
        {60, "crow_04.png", 10, true},  {62, "crow_03.png", 2, true},   {63, "crow_03.png", 0, true},
        {66, "crow_02.png", 0, true},   {67, nullptr, 0, true},         {117, nullptr, 0, true},
        {118, nullptr, 0, false},       {180, nullptr, 0, false},
    };
    // The empty argument and the invalid "上" both behave as the right side. "上" also logs a
    // complaint.
    for (const char* argument : {"", "右", "左", "上"}) {
        SCOPED_TRACE(argument);
        Testing::LogCapture log;
        const bool left = std::string(argument) == "左";
        // Side supplies the start x, the x velocity and both feathers' x for that direction.
        const CrowInEffect::Side side = left ? CrowInEffect::Left : CrowInEffect::Right;
        // The position moves nothing.
        auto* crow = static_cast<CrowInEffect*>(Place(CrowInEffect::RegisteredName, argument, "立ち絵中"));
        ASSERT_NE(crow, nullptr);
        EXPECT_EQ(crow->layer, 16);
        EXPECT_EQ(log.Contains("カラス出現：方向は右か左で指定してください。"), std::string(argument) == "上");
        ASSERT_EQ(crow->GetGroups().size(), 3u);
        // The wing group has 24 frames, and only the left crow's frames are mirrored. The feathers
        // never are.
        EXPECT_EQ(crow->GetGroups()[0]->GetFrames().size(), 24u);
        for (const auto& frame : crow->GetGroups()[0]->GetFrames())
            EXPECT_EQ(MirroredH(frame->board.Get()), left);
        EXPECT_FALSE(MirroredH(crow->GetGroups()[1]->GetFrames()[0]->board.Get()));
        const auto seen = Run(crow, 200, [&] { return GroupsOf(crow); });
        // The crow is removed in update 181, once feather A's 180 updates are done.
        EXPECT_EQ(removedIn, 181);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.update);
            const auto& frame = seen[static_cast<size_t>(row.update)];
            std::vector<Seen> wings, featherA, featherB;
            for (const Seen& s : frame)
                (s.group == 0 ? wings : s.group == 1 ? featherA : featherB).push_back(s);
            // The first update shows the start point, so motion is counted from step 0. For
            // example, in update 5 the wing y is -256 + 5·4 = -236.
            const int step = row.update - 1;
            if (row.wing != nullptr) {
                ASSERT_EQ(wings.size(), 1u);
                EXPECT_EQ(wings[0].file, row.wing);
                EXPECT_EQ(wings[0].x, side.startX + static_cast<int32_t>(side.velocityX) * step);
                EXPECT_EQ(wings[0].y, -256 + 5 * step);
                EXPECT_EQ(wings[0].alpha, row.alpha);
                EXPECT_EQ(wings[0].scale, 0.5f);
            } else {
                EXPECT_TRUE(wings.empty());
            }
            ASSERT_EQ(featherA.size(), 1u);
            EXPECT_EQ(featherA[0].x, side.featherAX);
            EXPECT_EQ(featherA[0].y, 3 * step);
            ASSERT_EQ(featherB.size(), row.featherB ? 1u : 0u);
            if (row.featherB) {
                EXPECT_EQ(featherB[0].x, side.featherBX);
                EXPECT_EQ(featherB[0].y, 5 * step);
                EXPECT_EQ(featherB[0].scale, 0.5f);
            }
        }
        // Feather A goes from 200 down to 10 over its 180 updates.
        EXPECT_NEAR(seen[180].back().alpha, 10, 1);
        EXPECT_EQ(seen[1].back().alpha, 198);
    }
}

TEST_F(FlightTest, TheLeftCrowIsDrawnMirrored)
{
    WriteCrowPictures();
    for (const char* argument : {"右", "左"}) {
        SCOPED_TRACE(argument);
        ASSERT_NE(Place(CrowInEffect::RegisteredName, argument), nullptr);
        // With 39 steps done, the next drawn frame is update 40.
        Steps(39);
        // Update 40: crow_03 at start + 39 velocity, alpha 90, half size
        // about the picture's centre.
        const Testing::Picture frame = DrawnFrame(0xFF000000u);
        const bool left = std::string(argument) == "左";
        // The right crow starts at 768 and moves -6 per update: 768 − 234 = 534, so cx = 662. The
        // y is -256 + 195 = -61, so cy = 67.
        const int x = (left ? -256 : 768) + (left ? 6 : -6) * 39;
        const int y = -256 + 5 * 39;
        const int cx = x + 128;
        const int cy = y + 128;
        // The unmirrored picture has red on its left half. The mirrored left crow shows blue there
        // instead.
        const uint32_t leftColour = left ? kBlue : kRed;
        const uint32_t rightColour = left ? kRed : kBlue;
        // Samples 40 pixels either side of the centre fall within the half-size quad, whose half
        // width is 64 pixels.
        for (const auto& [px, colour] : {std::pair{cx - 40, leftColour}, std::pair{cx + 40, rightColour}}) {
            const uint32_t c = frame.At(px, cy);
            // Expected value: the colour at alpha 90 over the black background.
            EXPECT_NEAR(Red(c), Over(Red(colour), 0, 90), 1) << px;
            EXPECT_NEAR(Blue(c), Over(Blue(colour), 0, 90), 1) << px;
        }
        // Outside the half-size quad: the background.
        EXPECT_EQ(frame.At(cx - 70, cy) & 0xFFFFFFu, 0u);
        effects.ClearAll();
    }
}

TEST_F(FlightTest, TheFairyFlashesThenItsStarsFallFromTheirDrawnPoints)
{
    WriteFairyPictures();
    Utility::SeedRandom(17);
    Lcg g(17);
    auto* fairy = static_cast<FairyOutEffect*>(Place(FairyOutEffect::RegisteredName, "無視される", "立ち絵中"));
    ASSERT_NE(fairy, nullptr);
    EXPECT_EQ(fairy->layer, 16);
    struct Star {
        int vy, x, y, counter, start, end;
    };
    std::vector<Star> stars;
    int lastEnd = 0;
    // Per star, in the effect's order: vy = -R(7) clamped so it is at most -3, x = 500 + R(300) −
    // 150, y = R(200) − 36, and a counter R(90). A star starts after the 24 flash updates plus its
    // counter, or plus 1 when the counter is 0.
    for (int i = 0; i < FairyOutEffect::StarCount; ++i) {
        Star s{};
        s.vy = -g.R(7);
        if (s.vy > -3)
            s.vy = -3;
        s.x = static_cast<int>(500.0f + static_cast<float>(g.R(300) - 150));
        s.y = g.R(200) - 36;
        s.counter = g.R(90);
        s.start = 24 + std::max(s.counter, 1);
        // It moves from the update after it starts until y passes 256.
        int y = s.y;
        s.end = s.start;
        // Counts the updates until y passes 256. For example, y 100 with vy -4 needs 40 updates to
        // reach 260, so end = start + 40.
        while (y <= 256) {
            y -= s.vy;
            ++s.end;
        }
        lastEnd = std::max(lastEnd, s.end);
        stars.push_back(s);
    }
    const auto& particles = fairy->GetParticles();
    ASSERT_EQ(particles.size(), 10u);
    for (size_t i = 0; i < particles.size(); ++i) {
        const Drawing::TextureBoard* board = particles[i]->GetBoard();
        EXPECT_EQ(board->x, stars[i].x);
        EXPECT_EQ(board->y, stars[i].y);
        EXPECT_EQ(board->scale, 0.8f);
        EXPECT_EQ(board->quad->alpha, 0);
        // The first five stars use blend 0 and white corners. The last five use blend 1 and the
        // DimStar tint.
        EXPECT_EQ(board->blendMode, i >= 5 ? 1 : 0);
        EXPECT_EQ(board->quad->colorTopLeft, i >= 5 ? FairyOutEffect::DimStar : 0xFFFFFFFFu);
    }

    struct FlashRow {
        int update;
        const char* file;
        float scale;
        int alpha;
    };
    // The flash picture changes over 24 updates. youseiup_01 grows by 0.2 over 6 updates while
    // alpha climbs to 200, then youseiup_02 and youseiup_03 follow. By update 25 nothing is
    // running.
    const FlashRow flashes[] = {{1, "youseiup_01.png", 1.0f + 0.2f / 6.0f, 50},
                                {6, "youseiup_01.png", 1.2f, 200},
                                {7, "youseiup_02.png", 1.025f, 200},
                                {11, "youseiup_03.png", 1.01f, 185},
                                {24, "youseiup_02.png", 1.0f, 20},
                                {25, nullptr, 0.0f, 0}};
    size_t nextFlash = 0;
    std::vector<int> startedIn(stars.size(), 0);
    std::vector<int> endedIn(stars.size(), 0);
    for (int update = 1; update <= 300; ++update) {
        g_catalogueNow += 16;
        scene->GetObjectManager().Update();
        if (nextFlash < std::size(flashes) && flashes[nextFlash].update == update) {
            const FlashRow& row = flashes[nextFlash++];
            SCOPED_TRACE(update);
            std::vector<const SpriteAnimationFrame*> running;
            for (const auto& f : fairy->GetFlash().GetFrames())
                if (f->IsRunning())
                    running.push_back(f.get());
            ASSERT_EQ(running.size(), row.file != nullptr ? 1u : 0u);
            if (row.file != nullptr) {
                EXPECT_EQ(FileOf(*running[0]), row.file);
                EXPECT_EQ(running[0]->board->x, 500 - 256);
                EXPECT_EQ(running[0]->board->y, 0);
                EXPECT_NEAR(running[0]->board->scale, row.scale, 1e-5f);
                EXPECT_EQ(running[0]->board->quad->alpha, row.alpha);
                EXPECT_EQ(running[0]->board->blendMode, 1);
            }
        }
        for (size_t i = 0; i < particles.size(); ++i) {
            const Objects::StopMotionAnimation& star = *particles[i];
            const Drawing::TextureBoard* board = star.GetBoard();
            // The first update in the Falling state shows the star at its drawn point, fully
            // opaque, with its animation just started at the current clock.
            if (star.state == FairyOutEffect::Falling && startedIn[i] == 0) {
                startedIn[i] = update;
                // Shown at its drawn point, playing from its first cell.
                EXPECT_EQ(board->x, stars[i].x);
                EXPECT_EQ(board->y, stars[i].y);
                EXPECT_EQ(board->quad->alpha, 255);
                EXPECT_EQ(star.mode, Objects::StopMotionAnimation::PlayingOnce);
                EXPECT_EQ(star.frameStartTime, g_catalogueNow);
            } else if (star.state == FairyOutEffect::Falling && startedIn[i] == update - 1) {
                EXPECT_EQ(board->x, stars[i].x - 32);
                EXPECT_EQ(board->y, stars[i].y - stars[i].vy - 32);
            }
            // Gone comes in the update where particleY first passes 256. One step less would not
            // have passed it.
            if (star.state == FairyOutEffect::Gone && endedIn[i] == 0) {
                endedIn[i] = update;
                EXPECT_GT(star.particleY, 256);
                EXPECT_LE(star.particleY + stars[i].vy, 256);
                EXPECT_EQ(board->quad->alpha, 0);
            }
        }
        effects.RemoveFinished();
        if (!scene->GetObjectManager().Contains(fairy)) {
            // The fairy is removed in the same update its last star ends.
            EXPECT_EQ(update, lastEnd);
            break;
        }
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(startedIn[i], stars[i].start);
        EXPECT_EQ(endedIn[i], stars[i].end);
    }
}

TEST_F(FlightTest, StarsWithoutTheirAnimationFallUnseenAndEndAsTheyWould)
{
    WriteFairyPictures(false);
    int ends[2] = {0, 0};
    // The same seed 23 is used with and without the star sheet, so both passes draw the same
    // stars.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            WriteTwoFrameSheet("hoshi.png", {FairyOutEffect::StarAnimation});
        Testing::LogCapture log;
        Utility::SeedRandom(23);
        auto* fairy = static_cast<FairyOutEffect*>(Place(FairyOutEffect::RegisteredName));
        ASSERT_NE(fairy, nullptr);
        size_t complaints = 0;
        for (const std::string& line : log.Messages())
            complaints += line.find("妖精退場：アニメーション「hoshi_white01」を読み込めません。") != std::string::npos;
        EXPECT_EQ(complaints, pass == 0 ? 1u : 0u);
        for (int update = 1; update <= 300 && ends[pass] == 0; ++update) {
            // Every tenth update also draws, so drawing stars that have no animation is exercised.
            if (update % 10 == 0)
                DrawnFrame(0xFF000000u);
            else
                Step();
            if (!OnLayer16(fairy))
                ends[pass] = update;
        }
    }
    EXPECT_GT(ends[0], 25);
    // Stars that cannot animate still fall and end in the same update as animated ones.
    EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(FlightTest, EachNewEffectGivesItsBoardsBackHoweverItGoes)
{
    struct Named {
        const char* name;
        const char* argument;
        const char* position;
        bool needsOff;
    };
    // needsOff marks the effects that run until they are placed again with "off".
    const Named names[] = {
        {"好感度上昇", "葵", "立ち絵中", false}, {"好感度ちょっと上昇", "", "立ち絵中", false},
        {"カラス出現", "左", "", false},         {"妖精退場", "", "立ち絵中", false},
        {"ぼかし", "", "背景下", true},          {"夢世界改", "", "背景下", true},
        {"爆発", "", "背景下", false},
    };
    enum class Ending { Finished, Cleared, SceneCleared };
    // A background picture is added to the scene for each case, so clearing the scene has
    // something besides the effect to release.
    const std::string background =
        WritePicture("Background/bg.png", 64, 32, [](int x, int) { return x < 32 ? kRed : kBlue; });
    // First without any of the effects' pictures, frame tables or sounds.
    for (bool withPictures : {false, true}) {
        if (withPictures) {
            WriteAffectionPictures();
            WriteCrowPictures();
            WriteFairyPictures();
            Solid("Effect/夢世界改/yumesekai.png", 16, 16, 0xFFFFFFFFu);
        }
        for (Ending ending : {Ending::Finished, Ending::Cleared, Ending::SceneCleared}) {
            for (const Named& n : names) {
                SCOPED_TRACE(std::string(n.name) + (withPictures ? " with pictures, " : " without, ") +
                             std::to_string(static_cast<int>(ending)));
                const size_t before = manager->GetBoardCount();
                auto* picture = new Objects::BoardObject();
                picture->AttachPicture(background);
                scene->GetObjectManager().Add(picture, 0);
                Effects::Effect* effect = Place(n.name, n.argument, n.position);
                ASSERT_NE(effect, nullptr);
                if (withPictures) {
                    // With pictures present, the effect takes boards beyond the background's one.
                    EXPECT_GT(manager->GetBoardCount(), before + 1);
                }
                Steps(30);
                ASSERT_TRUE(scene->GetObjectManager().Contains(effect));
                switch (ending) {
                case Ending::Finished:
                    // The "off" placement lets a staying effect finish on its own.
                    if (n.needsOff)
                        Place(n.name, "off", n.position);
                    // Drawn now and then: a draw must not reach a missing board either.
                    for (int i = 0; i < 300 && scene->GetObjectManager().Contains(effect); ++i) {
                        if (i % 20 == 0)
                            DrawnFrame(0xFF000000u);
                        else
                            Step();
                    }
                    EXPECT_FALSE(scene->GetObjectManager().Contains(effect));
                    delete picture;
                    break;
                case Ending::Cleared:
                    effects.ClearAll();
                    EXPECT_FALSE(scene->GetObjectManager().Contains(effect));
                    delete picture;
                    break;
                case Ending::SceneCleared:
                    // The picture is not deleted in this branch, yet the board count must still
                    // return to its value from before the picture was added.
                    scene->GetObjectManager().Clear();
                    break;
                }
                EXPECT_EQ(manager->GetBoardCount(), before);
            }
        }
    }
}

TEST_F(FlightTest, TheDemoGameHoldsEveryPictureAndSoundAndItsTableSavesOnlyTheBlurs)
{
    // Points file loading at the demo game's directory instead of the fixture's written pictures.
    files.reset();
    files = std::make_unique<IO::FileManager>(Testing::GameDir().string() + "/");
    Testing::LogCapture log;
    auto allBoards = [](const std::vector<const SpriteAnimationGroup*>& groups) {
        size_t missing = 0;
        for (const SpriteAnimationGroup* group : groups)
            for (const auto& frame : group->GetFrames())
                missing += frame->board ? 0 : 1;
        return missing;
    };
    for (const char* character : {"葵", "澪", "千歳"}) {
        auto* burst = static_cast<AffectionUpEffect*>(Place("好感度上昇", character, "立ち絵中"));
        // Each cast member's full burst has 23 groups, and none of their frames lacks a board.
        ASSERT_EQ(burst->GetGroups().size(), 23u) << character;
        EXPECT_EQ(allBoards(GroupsOf(burst)), 0u) << character;
    }
    EXPECT_TRUE(sounds->Exists(AffectionUpEffect::SoundName));
    auto* crow = static_cast<CrowInEffect*>(Place(CrowInEffect::RegisteredName));
    EXPECT_EQ(allBoards(GroupsOf(crow)), 0u);
    auto* fairy = static_cast<FairyOutEffect*>(Place(FairyOutEffect::RegisteredName, "", "立ち絵中"));
    EXPECT_EQ(allBoards({&fairy->GetFlash()}), 0u);
    for (const auto& star : fairy->GetParticles())
        EXPECT_NE(star->GetBoard(), nullptr);
    auto* fog = dynamic_cast<Effects::DreamFogExEffect*>(Place("夢世界改", "", "背景下"));
    ASSERT_NE(fog, nullptr);
    EXPECT_NE(fog->GetOverlay(), nullptr);
    // No missing picture, sound or animation was logged for any of the effects.
    EXPECT_TRUE(log.Messages().empty()) << log.All();
    effects.ClearAll();

    SQLite::Connection game;
    // With the demo flag table loaded, only the two blur effects are saved. Every listed effect is
    // not exchanged, and all but those two are skipped.
    LoadDemoEffectFlags(game);
    for (const char* name : {"好感度上昇", "好感度ちょっと上昇", "カラス出現", "妖精退場", "ぼかし", "夢世界改", "爆発"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(effects.HasFactory(name));
        const bool staying = std::string(name) == "ぼかし" || std::string(name) == "夢世界改";
        EXPECT_EQ(effects.IsSave(name), staying);
        EXPECT_FALSE(effects.IsExchange(name));
        EXPECT_EQ(effects.IsSkip(name), !staying);
    }
}
