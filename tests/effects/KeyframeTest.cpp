/*
 * Tests the keyframe-table effects and the speed-line effect by placing each one through the
 * catalogue fixture, stepping the scene an update at a time and checking sprite states, board
 * fields, drawn pixels and the manager's board count. kTables pairs each effect name with its
 * keyframe table, its picture folder, the alpha its first board shows after one update and the
 * update in which it leaves layer 16. TablePictures writes the pictures a table names before an
 * effect is placed, and Play records when each sprite is shown. Comparing board counts before and
 * after shows whether every board was handed back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "effects/catalogue/RunEffect.h"
#include "effects/catalogue/SmokeEffect.h"
#include "effects/catalogue/SwordAttackEffect.h"
#include "effects/catalogue/SwordCutEffect.h"
#include "effects/catalogue/SwordEffect.h"
#include "tests/effects/CatalogueFixture.h"
#include "tests/support/TestSupport.h"

using namespace EffectTests;
using namespace Effects;

namespace {

// One effect to run: its catalogue name, the function returning its keyframe rows, and the folder
// its row images are looked up in.
struct TableCase {
    const char* name;
    const EffectKeyframeTable& (*table)();
    const char* folder;
    // Alpha of sprite 0's board after the first update.
    int shownAlpha;
    // Update in which the effect is expected to leave layer 16.
    int finishedOn;
};

const TableCase kTables[] = {
    {"煙", &SmokeEffect::Table, "Effect/煙/", 200, 541},
    {"突き", &SwordAttackEffect::Table, "Effect/剣戟/", 100, 91},
    {"斬戟", &SwordCutEffect::Table, "Effect/剣戟/", 128, 22},
    {"剣戟", &SwordEffect::Table, "Effect/剣戟/", 128, 75},
};

class KeyframeTest : public CatalogueFixture {
protected:
    static int Alpha(const Drawing::OwnedBoard& board) { return board->quad->alpha; }

    // Rows whose image is "white" get no file; every other row gets a 16 x 8 solid picture under
    // the table's folder.
    void TablePictures(const TableCase& c)
    {
        for (const EffectKeyframe& row : c.table())
            if (std::string(row.image) != "white")
                Solid(std::string(c.folder) + row.image, 16, 8, 0xFF8080FFu);
    }

    // Counts what GetLayerObjects fills in for the layer.
    size_t OnLayer(int layer) const
    {
        std::vector<Objects::Object*> objects;
        scene->GetObjectManager().GetLayerObjects(layer, objects);
        return objects.size();
    }

    // Plays an effect to its end: for every sprite the first and last update
    // it is shown (state 0), and the update in which the effect went.
    struct Played {
        std::vector<std::pair<int, int>> shown;
        int removedIn = 0;
    };
    Played Play(const char* name, const char* position = "")
    {
        Played played;
        // A failed Place gives an empty shown list, which the size assertion in the first test
        // then catches.
        auto* effect = static_cast<KeyframeEffect*>(Place(name, "", position));
        if (effect == nullptr)
            return played;
        played.shown.assign(effect->list.sprites.size(), {0, 0});
        // Capped at 1000 updates; if the effect never leaves layer 16, removedIn stays 0 and
        // cannot match finishedOn.
        for (int update = 1; update <= 1000; ++update) {
            // Checked before each step, so the effect must not report itself finished while it is
            // still on the layer.
            EXPECT_FALSE(effect->IsFinished()) << update;
            Step();
            // Removal is checked before sprites are read, so the update in which the effect goes
            // records no sprite.
            if (!OnLayer16(effect)) {
                played.removedIn = update;
                return played;
            }
            for (size_t i = 0; i < effect->list.sprites.size(); ++i) {
                const KeyframeSprite& sprite = *effect->list.sprites[i];
                if (sprite.state == KeyframeSprite::Shown) {
                    // Updates count from 1, so 0 in first means the sprite has not been shown yet.
                    if (played.shown[i].first == 0)
                        played.shown[i].first = update;
                    played.shown[i].second = update;
                }
            }
        }
        return played;
    }
};

} // namespace

TEST_F(KeyframeTest, EveryRowShowsFromDelayPlusOneToDelayPlusDurationPlusOne)
{
    const size_t before = manager->GetBoardCount();
    // The second pass deletes each folder, so the same timing must hold when no picture loads.
    for (bool pictures : {true, false}) {
        for (const TableCase& c : kTables) {
            SCOPED_TRACE(std::string(c.name) + (pictures ? "" : " without pictures"));
            if (pictures)
                TablePictures(c);
            else
                std::filesystem::remove_all(TextureFolder() + c.folder);
            const Played run = Play(c.name, "立ち絵中");
            EXPECT_EQ(run.removedIn, c.finishedOn);
            const EffectKeyframeTable& table = c.table();
            ASSERT_EQ(run.shown.size(), table.size());
            for (size_t i = 0; i < table.size(); ++i) {
                SCOPED_TRACE(i + 1);
                const EffectKeyframe& row = table[i];
                // Only the waiting rows show in state 0: the puffs of "煙", every sword row.
                if (std::string(c.name) == "煙" && std::string(row.image) != "mog_01.png")
                    continue;
                // A row with delay 10 and duration 20 must be shown from update 11 through update
                // 31, which is duration + 1 updates in all.
                EXPECT_EQ(run.shown[i], std::make_pair(row.delay + 1, row.delay + row.duration + 1));
            }
            // Once the effect has gone by itself, every board it took must be back.
            EXPECT_EQ(manager->GetBoardCount(), before);
        }
    }
}

TEST_F(KeyframeTest, BoardsTakeTheRowsPlaceScaleBlendAndShownAlpha)
{
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.name);
        TablePictures(c);
        auto* effect = static_cast<KeyframeEffect*>(Place(c.name, "", "立ち絵中"));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetLayer(), 16);
        const EffectKeyframeTable& table = c.table();
        const bool smoke = std::string(c.name) == "煙";
        for (size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const Drawing::OwnedBoard& board = effect->list.sprites[i]->board;
            ASSERT_TRUE(board);
            // Boards start transparent; the shown alpha only appears after the first update.
            EXPECT_EQ(Alpha(board), 0);
            EXPECT_EQ(board->scale, table[i].scale);
            EXPECT_EQ(board->blendMode, smoke ? Drawing::TextureBoard::BlendAlpha : Drawing::TextureBoard::BlendAdd);
            // The cut's position comes from its layer rather than its rows, as the cut test below
            // checks.
            if (std::string(c.name) != "斬戟") {
                EXPECT_EQ(board->x, table[i].x);
                EXPECT_EQ(board->y, table[i].y);
            }
            if (smoke && std::string(table[i].image) == "mog_01.png") {
                EXPECT_EQ(board->rotationZ, table[i].rotation);
            }
        }
        Step();
        // Sprite 0 is the row with the earliest entry in each table, so one step is enough to show
        // it.
        EXPECT_EQ(Alpha(effect->list.sprites[0]->board), c.shownAlpha);
        effects.ClearAll();
    }
    // The scales are single precision.
    EXPECT_EQ(SwordAttackEffect::Table()[2].scale, 0.8f);
    EXPECT_EQ(SwordEffect::Table()[3].scale, 1.6f);
}

TEST_F(KeyframeTest, SmokeFlashesWhiteAndItsBandDrifts)
{
    TablePictures(kTables[0]);
    auto* smoke = static_cast<SmokeEffect*>(Place("煙"));
    ASSERT_NE(smoke, nullptr);
    // Sprite 8 is the full-screen flash, and sprites 9 and 10 are the two halves of the drifting
    // band.
    const KeyframeSprite& flash = *smoke->list.sprites[8];
    const KeyframeSprite& band = *smoke->list.sprites[9];
    const KeyframeSprite& band2 = *smoke->list.sprites[10];
    EXPECT_EQ(flash.board->GetWidth(), 1024);
    EXPECT_EQ(flash.board->GetHeight(), 576);
    struct Row {
        int update, flash, bandX, bandAlpha;
    };
    int update = 0;
    // Traced from the rows: the flash loses 5 per update from update 24 (250 at 24, 10 at 72). The
    // band moves 1 per update after 30 (717 at 491 is 256 + 461). From 492 the band loses 4 per
    // update, reaching 4 at 540.
    for (const Row& row : std::vector<Row>{{12, 0, 256, 0},
                                           {13, 30, 256, 0},
                                           {21, 255, 256, 0},
                                           {23, 255, 256, 0},
                                           {24, 250, 256, 0},
                                           {30, 220, 256, 200},
                                           {31, 215, 257, 200},
                                           {72, 10, 298, 200},
                                           {73, 0, 299, 200},
                                           {491, 0, 717, 200},
                                           {492, 0, 718, 196},
                                           {540, 0, 766, 4}}) {
        // The counter carries over between rows, so each row is checked after exactly row.update
        // steps.
        while (update < row.update) {
            Step();
            ++update;
        }
        SCOPED_TRACE(row.update);
        EXPECT_EQ(Alpha(flash.board), row.flash);
        EXPECT_EQ(band.board->x, row.bandX);
        // The second band stays one screen width to the left, so the pair covers the screen as it
        // drifts.
        EXPECT_EQ(band2.board->x, row.bandX - 1024);
        EXPECT_EQ(Alpha(band.board), row.bandAlpha);
    }
    // The flash has finished before the effect itself goes one update later.
    EXPECT_EQ(flash.state, KeyframeSprite::Finished);
    Step();
    EXPECT_FALSE(OnLayer16(smoke)); // update 541
}

TEST_F(KeyframeTest, TheSmokeBandLiesScaledOverTheFlashAtUpdate31)
{
    Solid("Effect/煙/mog_01.png", 16, 16, 0xFF000000u);
    Solid("Effect/煙/mog_02.png", 64, 32, 0xFF2040C0u);
    ASSERT_NE(Place("煙"), nullptr);
    Steps(30);
    const Testing::Picture frame = DrawnFrame(0xFF000000u);
    // The band is at (257, 0), twice its 64 x 32 about its centre (289, 16):
    // x 225..352, y -16..47; the flash is at 215 everywhere.
    const int white = Over(255, 0, 215);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{226, 0}, {300, 20}, {351, 46}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // Inside the band, its colour lies over that flashed white at alpha 200.
        EXPECT_EQ(Red(frame.At(x, y)), Over(0x20, white, 200));
        EXPECT_EQ(Green(frame.At(x, y)), Over(0x40, white, 200));
        EXPECT_EQ(Blue(frame.At(x, y)), Over(0xC0, white, 200));
    }
    // Points just outside the band's x and y range show only the flash.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{223, 10}, {355, 10}, {300, 49}, {10, 500}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(Red(frame.At(x, y)), white);
        EXPECT_EQ(Blue(frame.At(x, y)), white);
    }
}

TEST_F(KeyframeTest, TheCutCentresOnItsLayerOrTheLeftEdge)
{
    TablePictures(kTables[2]);
    struct Row {
        const char* position;
        int32_t x;
    };
    const int32_t left = Objects::ObjectManager::GetLayerPosition(Objects::ObjectManager::LayerIndex("立ち絵左")).x;
    // An empty or unknown position gives the same x as a layer at 0, so every cut sprite lands at
    // -512.
    for (const Row& row : std::vector<Row>{{"立ち絵左", left - 512}, {"", -512}, {"どこでもない", -512}}) {
        SCOPED_TRACE(row.position);
        auto* cut = static_cast<SwordCutEffect*>(Place("斬戟", "", row.position));
        ASSERT_NE(cut, nullptr);
        for (const auto& sprite : cut->list.sprites) {
            EXPECT_EQ(sprite->board->x, row.x);
            EXPECT_EQ(sprite->board->y, 0);
        }
        effects.ClearAll();
    }
}

TEST_F(KeyframeTest, SpeedLinesFollowTheGeneratorAndWrap)
{
    Solid("Effect/疾走/line32.png", 256, 32, 0xFFFFFFFFu);
    // Seeding 1 makes the line positions match the local generator below.
    Utility::SeedRandom(1);
    auto* run = static_cast<RunEffect*>(Place("疾走"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetLayer(), 2);
    ASSERT_EQ(run->list.sprites.size(), 50u);
    // The generator's own formula, seed 1: x then y for each line.
    uint32_t state = 1;
    // Steps the state, then keeps bits 16 to 30, a value from 0 to 32767.
    auto next = [&state]() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    std::vector<std::pair<int, int>> start;
    for (int i = 0; i < 50; ++i) {
        // x falls in 0..1023 and y in 32..543, drawn in the order x then y for each line.
        const int x = next() % 1024;
        const int y = 32 + next() % 512;
        start.emplace_back(x, y);
        SCOPED_TRACE(i);
        const SpeedLine& line = run->Line(i);
        EXPECT_EQ(line.x, x);
        EXPECT_EQ(line.y, y);
        // Drawn before the first update: centred on its point already.
        EXPECT_EQ(line.board->x, x - 128);
        EXPECT_EQ(line.board->y, y - 16);
        EXPECT_EQ(line.board->scale, 2.0f);
        EXPECT_EQ(Alpha(line.board), 200);
        EXPECT_EQ(line.board->GetWidth(), 256);
    }
    Step(); // the lines start moving on the second update
    EXPECT_EQ(run->Line(0).x, start[0].first);
    // Follow line 0 until it wraps.
    int x = start[0].first;
    for (int update = 2; update < 60; ++update) {
        Step();
        x += 45;
        const SpeedLine& line = run->Line(0);
        SCOPED_TRACE(update);
        EXPECT_EQ(line.board->x, x - 128);
        // Once x passes 1024 the line restarts at -256 and moves 45 per update from there, so the
        // next update puts it at -211.
        if (x > 1024) {
            EXPECT_EQ(line.x, -256);
            Step();
            EXPECT_EQ(line.x, -211);
            EXPECT_EQ(line.board->x, -211 - 128);
            break;
        }
        EXPECT_EQ(line.x, x);
    }
    EXPECT_FALSE(run->IsFinished());
    const size_t boards = manager->GetBoardCount();
    // Clearing the scene's objects must release the 50 line boards.
    scene->GetObjectManager().Clear();
    EXPECT_EQ(manager->GetBoardCount(), boards - 50);

    // Without its picture every line still runs, and nothing is drawn.
    std::filesystem::remove(TextureFolder() + "Effect/疾走/line32.png");
    run = static_cast<RunEffect*>(Place("疾走"));
    ASSERT_NE(run, nullptr);
    const int32_t from = run->Line(3).x;
    Steps(2);
    EXPECT_FALSE(run->Line(3).board);
    // The line still moves 45, wrapping to -256 past 1024 as before.
    EXPECT_EQ(run->Line(3).x, from + 45 > 1024 ? -256 : from + 45);
    const Testing::Picture frame = DrawOnly(0xFF405060u);
    // Only the clear colour may appear, since no line has a board.
    for (uint32_t pixel : frame.argb)
        ASSERT_EQ(pixel & 0x00FFFFFFu, 0x405060u);
    EXPECT_EQ(manager->GetBoardCount(), boards - 50);
}

TEST_F(KeyframeTest, ClearingAtAnyUpdateGivesEveryBoardBack)
{
    for (const TableCase& c : kTables)
        TablePictures(c);
    Solid("Effect/疾走/line32.png", 256, 32, 0xFFFFFFFFu);
    const size_t before = manager->GetBoardCount();
    for (const char* name : {"煙", "突き", "斬戟", "剣戟", "疾走"})
        for (int updates : {0, 10, 40}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(updates));
            Effect* effect = Place(name, "", "立ち絵中");
            ASSERT_NE(effect, nullptr);
            Steps(updates);
            // At 10 updates the scene's own Clear is used, so both ways of removal must return the
            // boards.
            if (updates == 10)
                scene->GetObjectManager().Clear();
            else
                effects.ClearAll();
            EXPECT_EQ(manager->GetBoardCount(), before);
        }
    auto* smoke = static_cast<SmokeEffect*>(Place("煙"));
    // Finalize called twice must leave the effect finished without giving boards back twice.
    smoke->Finalize();
    smoke->Finalize();
    EXPECT_TRUE(smoke->IsFinished());
    EXPECT_EQ(manager->GetBoardCount(), before);
    effects.ClearAll();
}
