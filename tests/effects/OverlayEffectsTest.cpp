/*
 * Checks the overlay effects that sit on layer 16: three rising-smoke effects, a two-picture
 * flicker, a line of three silhouettes, a pillar of thirteen pictures, and a peephole with its
 * "off" request. Each test writes solid pictures into the effect folders, places an effect by its
 * registered name through the catalogue fixture, and advances it with Step or Steps. It then reads
 * the boards' position and quad alpha, the pixels of a drawn frame, or the number of objects on
 * layer 16. The manager's board count, read before placing, is compared again after ClearAll or
 * the object manager's Clear to show the effect's boards were released. The last two tests run
 * these effects with no pictures at all, and through both ways of clearing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/catalogue/CloudDustEffect.h"
#include "effects/catalogue/KokuenEffect.h"
#include "effects/catalogue/LightPillarEffect.h"
#include "effects/catalogue/PeepingEffect.h"
#include "effects/catalogue/SilhouetteEffect.h"
#include "effects/catalogue/YoukaiMeimetsuEffect.h"
#include "effects/catalogue/YugeEffect.h"
#include "tests/effects/CatalogueFixture.h"
#include "tests/support/TestSupport.h"
#include "util/StringUtility.h"

using namespace EffectTests;
using namespace Effects;

namespace {

class OverlayEffectsTest : public CatalogueFixture {
protected:
    // Reads the alpha held by a board's quad, the value the fades below are checked against.
    static int Alpha(const Drawing::OwnedBoard& board) { return board->quad->alpha; }

    // Counts the scene's objects on layer 16 by asking the object manager to fill a vector; the
    // peephole test uses it to see a request or a faded effect leave.
    size_t OnLayer() const
    {
        std::vector<Objects::Object*> layer;
        scene->GetObjectManager().GetLayerObjects(16, layer);
        return layer.size();
    }

    // Both pictures are 16 x 8 solids of different greys under Effect/<folder>/; the timing checks
    // need only that they exist.
    void RisingPictures(const char* folder, const char* still, const char* rising)
    {
        Solid(std::string("Effect/") + folder + "/" + still, 16, 8, 0xFF404040u);
        Solid(std::string("Effect/") + folder + "/" + rising, 16, 8, 0xFFC0C0C0u);
    }
};

// One smoke effect as the tests place it: its registered name, its picture folder, and the still
// and rising picture file names.
struct RisingCase {
    const char* name;
    const char* folder;
    const char* still;
    const char* rising;
};

const RisingCase kRising[] = {
    {"土煙", "土煙", "tyuge01.png", "tyuge02.png"},
    {"黒煙", "黒煙", "kyuge01.png", "kyuge02.png"},
    {"湯気", "湯気", "yuge01.png", "yuge02.png"},
};

} // namespace

TEST_F(OverlayEffectsTest, SmokeRisesFadesAndStartsAgainEvery601Updates)
{
    struct Row {
        int update;
        int y;
        int alpha;
    };
    // Each row is an update reached and the rising picture's y and alpha then. y falls one pixel
    // an update from 300, so update 100 gives 300 - 99 = 201, with alpha 205. By update 501 it is
    // at -200 with alpha 0 and reaches -300 at 601; update 602 starts again at 300 and 255, a
    // cycle of 601 updates.
    const std::vector<Row> rows = {{1, 300, 255}, {2, 299, 255}, {100, 201, 205}, {501, -200, 0},
                                   {601, -300, 0}, {602, 300, 255}, {603, 299, 255}};
    // Read once, before any smoke is placed, so each of the three ClearAll calls must bring the
    // count back to the same number.
    const size_t before = manager->GetBoardCount();
    for (const RisingCase& c : kRising) {
        SCOPED_TRACE(c.name);
        RisingPictures(c.folder, c.still, c.rising);
        // Whatever argument and position are passed, the rows below expect the rising picture at x
        // 0.
        auto* smoke = static_cast<RisingSmokeEffect*>(Place(c.name, "ignored", "立ち絵左"));
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(smoke->GetLayer(), 16);
        // boardA is the still picture, checked below to stay at y 0 and alpha 255 while boardB
        // rises.
        ASSERT_TRUE(smoke->boardA && smoke->boardB);
        // Before its first update the rising picture is already at the bottom.
        EXPECT_EQ(smoke->boardB->y, 300);
        EXPECT_EQ(Alpha(smoke->boardB), 255);
        int update = 0;
        for (const Row& row : rows) {
            // update counts the Steps already run, so the rows must be in rising order; each row
            // runs only the updates between the previous row and its own.
            while (update < row.update) {
                Step();
                ++update;
            }
            SCOPED_TRACE(row.update);
            EXPECT_EQ(smoke->boardB->x, 0);
            EXPECT_EQ(smoke->boardB->y, row.y);
            EXPECT_EQ(Alpha(smoke->boardB), row.alpha);
            EXPECT_EQ(smoke->boardA->y, 0);
            EXPECT_EQ(Alpha(smoke->boardA), 255);
            EXPECT_FALSE(smoke->IsFinished());
        }
        EXPECT_TRUE(OnLayer16(smoke));
        effects.ClearAll();
        EXPECT_EQ(manager->GetBoardCount(), before);
    }
    // Single precision would leave 254 at counter 500.
    EXPECT_EQ(RisingSmokeEffect::RisingAlpha(500), 0);
    // 499 is the last counter with a nonzero alpha; with the line above it pins the end of the
    // fade to counter 500.
    EXPECT_EQ(RisingSmokeEffect::RisingAlpha(499), 1);
}

TEST_F(OverlayEffectsTest, TheFirstDrawnFrameShowsTheRisingPictureAtTheBottom)
{
    // A 1024 x 8 band of the rising picture over an opaque still one.
    WritePicture("Effect/土煙/tyuge01.png", 1024, 576, [](int, int) { return 0x00000000u; });
    WritePicture("Effect/土煙/tyuge02.png", 1024, 8, [](int, int) { return 0xFFFFFFFFu; });
    ASSERT_NE(Place("土煙"), nullptr);
    // With no Step the frame shows the effect as created. The 8-row band covers rows 300 to 307
    // (300 + 8 - 1), and the fully transparent still picture lets the black background show above
    // and below it.
    const Testing::Picture frame = DrawOnly(0xFF000000u);
    EXPECT_EQ(frame.Rgb(10, 0), 0u);
    EXPECT_EQ(frame.Rgb(10, 299), 0u);
    EXPECT_EQ(frame.Rgb(10, 300), 0xFFFFFFu);
    EXPECT_EQ(frame.Rgb(10, 307), 0xFFFFFFu);
    EXPECT_EQ(frame.Rgb(10, 308), 0u);
}

TEST_F(OverlayEffectsTest, FlickerRunsInOppositePhase)
{
    Solid("Effect/妖怪明滅/zawa_front.png", 8, 8, 0xFFFF0000u);
    Solid("Effect/妖怪明滅/zawa_back.png", 8, 8, 0xFF0000FFu);
    auto* flicker = static_cast<YoukaiMeimetsuEffect*>(Place("妖怪明滅"));
    ASSERT_NE(flicker, nullptr);
    // Drawn before the first update with the alphas of counter 0.
    EXPECT_EQ(Alpha(flicker->back), 155);
    EXPECT_EQ(Alpha(flicker->front), 154);
    struct Row {
        int update, back, front;
    };
    int update = 0;
    // Back peaks at 255 at update 91 while front is at its low of 55; 180 updates later, at 271,
    // the two have swapped. Update 1 still shows the counter-0 alphas, and update 2 is the first
    // to move them, back up by one and front down by one.
    for (const Row& row : std::vector<Row>{{1, 155, 154}, {2, 156, 153}, {91, 255, 55}, {271, 55, 255}}) {
        while (update < row.update) {
            Step();
            ++update;
        }
        SCOPED_TRACE(row.update);
        EXPECT_EQ(Alpha(flicker->back), row.back);
        EXPECT_EQ(Alpha(flicker->front), row.front);
    }
    EXPECT_FALSE(flicker->IsFinished());
    // The back picture is drawn first: the front one lies over it.
    const Testing::Picture frame = DrawOnly(0xFF000000u);
    // Red at (2, 2), inside both 8 x 8 pictures, shows the red front picture covered the blue back
    // one.
    EXPECT_EQ(Red(frame.At(2, 2)), 255);
    EXPECT_EQ(Blue(frame.At(2, 2)), 0);
    // A counter far past 32 bits still gives a flicker alpha.
    const int32_t far = YoukaiMeimetsuEffect::FlickerAlpha(int64_t{1} << 40);
    // 55 and 255 are the low and high alphas seen in the rows above.
    EXPECT_GE(far, 55);
    EXPECT_LE(far, 255);
}

TEST_F(OverlayEffectsTest, SilhouettesFadeInLeftRightThenCentreAndRest)
{
    for (const char* picture : {"heishi04.png", "heishi05.png", "heishi06.png", "ookami01.png", "ookami02.png",
                                "ookami03.png", "heishi01.png", "heishi02.png", "heishi03.png"})
        Solid(std::string("Effect/シルエット/") + picture, 16, 16, 0xFF101010u);
    struct Placement {
        const char* argument;
        int32_t kind;
        int32_t y;
        int32_t centreX;
        bool logged;
    };
    // The argument picks kind 1 for 兵士, 2 for 狼 (the only one placed at y 64) and 0 for 猫兵士. 猫 is
    // not one of the kinds the message lists, falls back to kind 0 and logs that one message.
    const std::vector<Placement> placements = {
        {"兵士", 1, 0, 256, false}, {"狼", 2, 64, 256, false}, {"猫兵士", 0, 0, 256, false}, {"猫", 0, 0, 256, true}};
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.argument);
        Testing::LogCapture log;
        auto* line = static_cast<SilhouetteEffect*>(Place("シルエット", p.argument));
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->left && line->centre && line->right);
        EXPECT_EQ(line->kind, p.kind);
        // The three figures stand at x 0, 256 and 512 on boards 512 wide, spanning x 0 to 1024
        // whatever the 16 x 16 picture size. Kinds 0 and 1 are 1024 high and kind 2 is 512, and
        // each figure starts at alpha 0.
        EXPECT_EQ(line->left->board->x, 0);
        EXPECT_EQ(line->centre->board->x, p.centreX);
        EXPECT_EQ(line->right->board->x, 512);
        for (const SilhouetteFigure* f : {line->left.get(), line->centre.get(), line->right.get()}) {
            EXPECT_EQ(f->board->y, p.y);
            EXPECT_EQ(f->board->GetWidth(), 512);
            EXPECT_EQ(f->board->GetHeight(), p.kind < 2 ? 1024 : 512);
            EXPECT_EQ(Alpha(f->board), 0);
        }
        if (p.logged) {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0], "シルエット：種類は猫兵士、兵士、狼、村人のいずれかを指定してください。(猫)");
        } else {
            EXPECT_TRUE(log.Messages().empty()) << log.All();
        }
        effects.ClearAll();
    }

    auto* line = static_cast<SilhouetteEffect*>(Place("シルエット", "狼"));
    struct Row {
        int update, left, right, centre;
        int state; // of the centre
    };
    int update = 0;
    // Left gains 5 alpha an update from update 1, reaching 255 at 51 (5 x 51). Right starts at 52
    // and is full at 102; centre starts at 103 and is full at 153. The centre's state reads 5
    // while it waits and again from 183, 1 while it fades in, and 4 for the 30 updates from 153 to
    // 182.
    for (const Row& row : std::vector<Row>{{1, 5, 0, 0, 5},
                                           {51, 255, 0, 0, 5},
                                           {52, 255, 5, 0, 5},
                                           {102, 255, 255, 0, 5},
                                           {103, 255, 255, 5, 1},
                                           {153, 255, 255, 255, 4},
                                           {182, 255, 255, 255, 4},
                                           {183, 255, 255, 255, 5},
                                           {400, 255, 255, 255, 5}}) {
        while (update < row.update) {
            Step();
            ++update;
        }
        SCOPED_TRACE(row.update);
        EXPECT_EQ(Alpha(line->left->board), row.left);
        EXPECT_EQ(Alpha(line->right->board), row.right);
        EXPECT_EQ(Alpha(line->centre->board), row.centre);
        EXPECT_EQ(line->centre->state, row.state);
        EXPECT_FALSE(line->IsFinished());
    }
    EXPECT_EQ(line->left->state, SilhouetteFigure::Resting);
    EXPECT_EQ(line->right->state, SilhouetteFigure::Resting);

    // An empty argument builds nothing and stays until cleared.
    const size_t boards = manager->GetBoardCount();
    auto* empty = static_cast<SilhouetteEffect*>(Place("シルエット", ""));
    ASSERT_NE(empty, nullptr);
    Steps(300);
    EXPECT_FALSE(empty->left);
    EXPECT_TRUE(OnLayer16(empty));
    EXPECT_EQ(manager->GetBoardCount(), boards);
}

TEST_F(OverlayEffectsTest, ThePillarShowsThirteenPicturesAndHoldsTheLast)
{
    // Each picture a width of its own, so the board tells which is shown.
    for (int i = 1; i <= 13; ++i)
        if (i != 5)
            Solid(Utility::AppendTwoDigits("Effect/光の柱/light", i) + ".png", 8 + i, 4, 0xFFFFFFFFu);
    const size_t before = manager->GetBoardCount();
    auto* pillar = static_cast<LightPillarEffect*>(Place("光の柱", "x", "y"));
    ASSERT_NE(pillar, nullptr);
    // Every picture there is decoded as the effect starts; its frames only draw.
    EXPECT_EQ(manager->GetBoardCount(), before + 12);
    // Before any update the first picture, 8 + 1 = 9 wide, is shown.
    EXPECT_EQ(pillar->Shown()->GetWidth(), 9);
    for (int update = 1; update <= 20; ++update) {
        Step();
        SCOPED_TRACE(update);
        // Update 1 shows picture 2 and each update the next, so picture 12 shows at update 11 and
        // picture 13 from update 12 on; update 4 falls on the frame of the unwritten light05
        // picture.
        const int shown = update < 12 ? update + 1 : 13;
        if (shown == 5) {
            // The missing picture leaves that frame empty.
            EXPECT_FALSE(pillar->Shown());
        } else {
            ASSERT_TRUE(pillar->Shown());
            EXPECT_EQ(pillar->Shown()->GetWidth(), 8 + shown);
            EXPECT_EQ(Alpha(pillar->Shown()), 255);
        }
        // The count stays at before + 12 on each update, so stepping through frames neither loads
        // nor frees boards.
        EXPECT_EQ(manager->GetBoardCount(), before + 12);
        EXPECT_FALSE(pillar->IsFinished());
    }
    // Clearing the scene's objects, without the effect manager, is enough to give back the twelve
    // boards.
    scene->GetObjectManager().Clear();
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(OverlayEffectsTest, APeepholeFadesOnOffAndOffFindsOnlyARunningOne)
{
    Solid("Effect/覗き/nozoki.png", 32, 16, 0xFF000000u);
    auto* peep = static_cast<PeepingEffect*>(Place("覗き", "anything"));
    ASSERT_NE(peep, nullptr);
    EXPECT_EQ(Alpha(peep->board), 255);
    Steps(10);
    EXPECT_EQ(Alpha(peep->board), 255);
    EXPECT_FALSE(peep->IsEnding());

    // The request fades the running peephole and goes at the end of its frame.
    ASSERT_NE(Place("覗き", "off"), nullptr);
    EXPECT_TRUE(peep->IsEnding());
    // Two objects on the layer: the running peephole and the "off" request, which stays an effect
    // of its own until its first update.
    EXPECT_EQ(OnLayer(), 2u);
    for (int update = 1; update <= 26; ++update) {
        Step();
        if (update == 1) {
            EXPECT_EQ(OnLayer(), 1u); // the request went
        }
        if (update < 26) {
            SCOPED_TRACE(update);
            // The alpha falls 10 an update: 245 after update 1 and 255 - 250 = 5 after update 25;
            // the 26th update removes it.
            EXPECT_EQ(Alpha(peep->board), 255 - 10 * update);
            EXPECT_FALSE(peep->IsFinished());
        }
    }
    EXPECT_EQ(OnLayer(), 0u); // removed in the 26th update
    // The absolute count is 0: nothing else in this test holds a board at this point.
    EXPECT_EQ(manager->GetBoardCount(), 0u);

    // Two peepholes and two "off" in one frame: each fades one.
    auto* first = static_cast<PeepingEffect*>(Place("覗き"));
    auto* second = static_cast<PeepingEffect*>(Place("覗き"));
    Step();
    // The first "off" marks the newer peephole, second; the next one finds first because second is
    // already ending.
    Place("覗き", "off");
    EXPECT_TRUE(second->IsEnding());
    EXPECT_FALSE(first->IsEnding());
    Place("覗き", "off");
    EXPECT_TRUE(first->IsEnding());
    Steps(25);
    // After 25 updates of fading the second board is at scale 1.25 and alpha 5, the alpha a lone
    // peephole also reaches at update 25.
    EXPECT_NEAR(second->board->scale, 1.25f, 1e-4f);
    EXPECT_EQ(Alpha(second->board), 5);
    Step();
    EXPECT_EQ(OnLayer(), 0u);

    // "off" while one fades reaches the running one under it.
    first = static_cast<PeepingEffect*>(Place("覗き"));
    second = static_cast<PeepingEffect*>(Place("覗き"));
    // This "off" marks second; five updates later the next one passes over the fading second and
    // marks first.
    Place("覗き", "off");
    Steps(5);
    Place("覗き", "off");
    Step();
    EXPECT_TRUE(first->IsEnding());
    // first has faded for the one update since its mark, 255 - 10 = 245; second for six, 255 - 60
    // = 195.
    EXPECT_EQ(Alpha(first->board), 245);
    EXPECT_EQ(Alpha(second->board), 195);
    // 30 more updates take both past the 26 a fade lasts.
    Steps(30);
    EXPECT_EQ(OnLayer(), 0u);

    // "off" with nothing running does nothing and goes.
    ASSERT_NE(Place("覗き", "off"), nullptr);
    Step();
    EXPECT_EQ(OnLayer(), 0u);
}

TEST_F(OverlayEffectsTest, MissingPicturesShowNothingAndKeepTheTiming)
{
    // No picture is written: every board is missing.
    const size_t before = manager->GetBoardCount();
    auto* smoke = static_cast<RisingSmokeEffect*>(Place("湯気"));
    auto* flicker = static_cast<YoukaiMeimetsuEffect*>(Place("妖怪明滅"));
    auto* line = static_cast<SilhouetteEffect*>(Place("シルエット", "村人"));
    auto* pillar = static_cast<LightPillarEffect*>(Place("光の柱"));
    ASSERT_TRUE(smoke && flicker && line && pillar);
    // A peephole without its picture goes at once.
    ASSERT_NE(Place("覗き"), nullptr);
    Steps(200);
    // The counters advance once an update with no board behind them: 200 updates give 200.
    EXPECT_EQ(smoke->counter, 200);
    EXPECT_EQ(flicker->counter, 200);
    // The centre silhouette finishes as it would with pictures, Resting at alpha 255 by update
    // 200.
    EXPECT_EQ(line->centre->state, SilhouetteFigure::Resting);
    EXPECT_EQ(line->centre->alpha, 255.0f);
    EXPECT_EQ(pillar->nextPicture, 13);
    // Four objects remain: the peephole left at once and the other four stayed.
    EXPECT_EQ(OnLayer(), 4u);
    const Testing::Picture frame = DrawOnly(0xFF336699u);
    // Every pixel keeps the 0x336699 background, so no effect drew anything.
    for (uint32_t pixel : frame.argb)
        ASSERT_EQ(pixel & 0x00FFFFFFu, 0x336699u);
    // No board was created for an absent picture.
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(OverlayEffectsTest, EveryEffectGivesItsBoardsBackWhenCleared)
{
    for (const RisingCase& c : kRising)
        RisingPictures(c.folder, c.still, c.rising);
    Solid("Effect/妖怪明滅/zawa_front.png", 8, 8, 0xFFFF0000u);
    Solid("Effect/妖怪明滅/zawa_back.png", 8, 8, 0xFF0000FFu);
    for (const char* picture : {"murabito01.png", "murabito02.png", "murabito03.png"})
        Solid(std::string("Effect/シルエット/") + picture, 16, 16, 0xFF101010u);
    for (int i = 1; i <= 13; ++i)
        Solid(Utility::AppendTwoDigits("Effect/光の柱/light", i) + ".png", 8, 8, 0xFFFFFFFFu);
    Solid("Effect/覗き/nozoki.png", 8, 8, 0xFF000000u);
    struct Row {
        const char* name;
        const char* argument;
        int updates;
    };
    // The update counts stop each effect at a different point: 0 before any update, 700 past one
    // 601-update smoke cycle, and 120 inside the centre silhouette's fade-in (103 to 153). 5 and
    // 40 fall before and after the pillar reaches its last picture at update 12, and 7 while the
    // peephole still runs.
    const std::vector<Row> rows = {{"土煙", "", 0},  {"黒煙", "", 700},  {"湯気", "", 3},
                                   {"妖怪明滅", "", 400}, {"シルエット", "村人", 120}, {"光の柱", "", 5},
                                   {"光の柱", "", 40}, {"覗き", "", 7}};
    const size_t before = manager->GetBoardCount();
    // The first pass clears through the effect manager, the second through the scene's object
    // manager; both must restore the count and empty layer 16.
    for (bool throughObjects : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (throughObjects ? " objects" : " effects"));
            Effect* effect = Place(row.name, row.argument);
            ASSERT_NE(effect, nullptr);
            Steps(row.updates);
            // The count must have risen, since every picture was written, so its return to before
            // shows a release.
            EXPECT_GT(manager->GetBoardCount(), before);
            if (throughObjects)
                scene->GetObjectManager().Clear();
            else
                effects.ClearAll();
            EXPECT_EQ(manager->GetBoardCount(), before);
            EXPECT_EQ(OnLayer(), 0u);
        }
    }
    // Finalize twice releases nothing twice.
    auto* smoke = static_cast<RisingSmokeEffect*>(Place("土煙"));
    smoke->Finalize();
    smoke->Finalize();
    // The first Finalize already returned the boards; the second and the later ClearAll leave the
    // count at before.
    EXPECT_EQ(manager->GetBoardCount(), before);
    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), before);
}
