/*
 * Drives SpriteAnimationGroup update by update and checks what one watched frame shows after
 * chosen updates: its state, board position, scale, alpha, rotation and whether it is drawn. A
 * table of cases each fills a fresh group, then the loop calls Update and compares only on the
 * updates a case lists. Further tests cover a group kept alive by an endless frame, frames whose
 * picture failed to load keeping the same timing and giving back every board, and the blend mode
 * and mirroring that Add copies onto each board. Each group is Reset before use and Stopped at the
 * end so its boards return to the manager.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/SpriteAnimationGroup.h"
#include "tests/effects/CatalogueFixture.h"

using namespace EffectTests;
using Effects::SpriteAnimationFrame;
using Effects::SpriteAnimationGroup;
using Effects::SpriteFrameState;

namespace {

// What a frame shows after one group update.
struct Seen {
    // The update after which this row is checked; rows must rise strictly, since the checking loop
    // only moves forward.
    int update;
    SpriteFrameState state;
    int32_t x;
    int32_t y;
    float scale;
    int alpha;
    // Compared with IsRunning, so it is false both while the frame waits and once it has ended.
    bool drawn;
    // Defaults to 0 so rows for frames from MakeFrame, which start with no rotation and no spin,
    // can leave it out.
    float rotation = 0.0f;
};

struct KitCase {
    const char* what;
    // Fills the group; the frame watched is the last one added.
    std::function<void(SpriteAnimationGroup&, const std::string& picture)> fill;
    std::vector<Seen> expected;
};

constexpr auto W = SpriteFrameState::Waiting;
constexpr auto R = SpriteFrameState::Running;
constexpr auto E = SpriteFrameState::Ended;

// Every frame made here sits at (10, 20) with rotation and spin 0, so only alpha, timing and scale
// vary between cases.
std::unique_ptr<SpriteAnimationFrame> MakeFrame(const std::string& picture, uint8_t from, uint8_t to, int delay,
                                                int duration, float scaleFrom = 1.0f, float scaleTo = 1.0f)
{
    return std::make_unique<SpriteAnimationFrame>(picture, 10, 20, scaleFrom, scaleTo, 0.0f, 0.0f, from, to, delay,
                                                  duration);
}

class SpriteKitTest : public CatalogueFixture {};

} // namespace

TEST_F(SpriteKitTest, FramesFollowTheirScheduleUpdateByUpdate)
{
    const std::string picture = Solid("kit/solid.png", 8, 8, 0xFFFFFFFFu);
    // Worked numbers: 0 to 250 over 5 updates steps 50 per update; delay 4 with duration 2 waits
    // updates 1 to 4, draws in 5 and 6 and has ended by 7; 200 to 0 over 25 steps 8; a scale from
    // 1 to 2 over 4 adds 0.25 per update and takes one more step, to 2.25, on the update where it
    // ends.
    const std::vector<KitCase> cases = {
        {"fades in over five updates, then ends",
         [](SpriteAnimationGroup& g, const std::string& p) { g.Add(MakeFrame(p, 0, 250, 0, 5)); },
         {{1, R, 10, 20, 1.0f, 50, true},
          {2, R, 10, 20, 1.0f, 100, true},
          {5, R, 10, 20, 1.0f, 250, true},
          {6, E, 10, 20, 1.0f, 0, false}}},
        {"waits out its delay",
         [](SpriteAnimationGroup& g, const std::string& p) { g.Add(MakeFrame(p, 100, 100, 4, 2)); },
         {{1, W, 10, 20, 1.0f, 100, false},
          {4, W, 10, 20, 1.0f, 100, false},
          {5, R, 10, 20, 1.0f, 100, true},
          {7, E, 10, 20, 1.0f, 0, false}}},
        {"fades out in truncated steps",
         [](SpriteAnimationGroup& g, const std::string& p) { g.Add(MakeFrame(p, 200, 0, 0, 25)); },
         {{1, R, 10, 20, 1.0f, 192, true},
          {2, R, 10, 20, 1.0f, 184, true},
          {24, R, 10, 20, 1.0f, 8, true},
          {25, R, 10, 20, 1.0f, 0, true},
          {26, E, 10, 20, 1.0f, 0, false}}},
        {"scales to its end value on the last drawn update",
         [](SpriteAnimationGroup& g, const std::string& p) { g.Add(MakeFrame(p, 255, 255, 0, 4, 1.0f, 2.0f)); },
         {{1, R, 10, 20, 1.25f, 255, true}, {4, R, 10, 20, 2.0f, 255, true}, {5, E, 10, 20, 2.25f, 0, false}}},
        {"moves with the group, also while waiting",
         [](SpriteAnimationGroup& g, const std::string& p) {
             // The watched frame is the second one, with delay 2; its board y reads 20, 40, 60, 80
             // after updates 1 to 4, so it moves in update 2 while still waiting.
             g.velocityY = 20.0f;
             g.Add(MakeFrame(p, 255, 255, 0, 3));
             g.Add(MakeFrame(p, 255, 255, 2, 3));
         },
         {{1, W, 10, 20, 1.0f, 255, false},
          {2, W, 10, 40, 1.0f, 255, false},
          {3, R, 10, 60, 1.0f, 255, true},
          {4, R, 10, 80, 1.0f, 255, true}}},
        {"a group fade empties a late frame before it starts",
         [](SpriteAnimationGroup& g, const std::string& p) {
             // 200 at delay 20 loses 10 per update while waiting and reaches 0 at update 20, so it
             // starts running already invisible and has ended after its three updates, at 24.
             g.alphaStep = -10.0f;
             g.Add(MakeFrame(p, 200, 200, 20, 3));
         },
         {{1, W, 10, 20, 1.0f, 190, false},
          {20, W, 10, 20, 1.0f, 0, false},
          {21, R, 10, 20, 1.0f, 0, true},
          {24, E, 10, 20, 1.0f, 0, false}}},
        {"alphas past the byte's range are clamped",
         [](SpriteAnimationGroup& g, const std::string& p) {
             // 200 plus the group's 100 already passes 255 in update 1, so the shown alpha stays
             // 255.
             g.alphaStep = 100.0f;
             g.Add(MakeFrame(p, 200, 255, 0, 2));
         },
         {{1, R, 10, 20, 1.0f, 255, true}, {2, R, 10, 20, 1.0f, 255, true}, {3, E, 10, 20, 1.0f, 0, false}}},
        {"an endless frame under a fade runs on far below zero",
         [](SpriteAnimationGroup& g, const std::string& p) {
             // 255 − 100 gives 155 after update 1; by update 3 the sum is below zero, the shown
             // alpha holds at 0 and the frame never ends.
             g.alphaStep = -100.0f;
             g.Add(MakeFrame(p, 255, 255, 0, SpriteAnimationFrame::Endless));
         },
         {{1, R, 10, 20, 1.0f, 155, true}, {3, R, 10, 20, 1.0f, 0, true}, {1000, R, 10, 20, 1.0f, 0, true}}},
        {"turns by its spin each running update",
         [](SpriteAnimationGroup& g, const std::string& p) {
             // Rotation 0.25 with spin 0.5 and delay 1: unchanged while waiting, then +0.5 in
             // updates 2 and 3 and once more in update 4, where it ends.
             g.Add(std::make_unique<SpriteAnimationFrame>(p, 10, 20, 1.0f, 1.0f, 0.25f, 0.5f, 255, 255, 1, 2));
         },
         {{1, W, 10, 20, 1.0f, 255, false, 0.25f},
          {2, R, 10, 20, 1.0f, 255, true, 0.75f},
          {3, R, 10, 20, 1.0f, 255, true, 1.25f},
          {4, E, 10, 20, 1.0f, 0, false, 1.75f}}},
        {"duration 0 runs one update, never drawn",
         [](SpriteAnimationGroup& g, const std::string& p) { g.Add(MakeFrame(p, 0, 250, 2, 0)); },
         {{2, W, 10, 20, 1.0f, 0, false}, {3, E, 10, 20, 1.0f, 0, false}}},
        {"a duration below -1 is treated alike",
         [](SpriteAnimationGroup& g, const std::string& p) { g.Add(MakeFrame(p, 0, 250, 0, -7)); },
         {{1, E, 10, 20, 1.0f, 0, false}}},
    };
    for (const KitCase& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteAnimationGroup group;
        group.Reset();
        c.fill(group, picture);
        // The last frame added is the one each case watches; in the moving case that is the
        // delayed one.
        const SpriteAnimationFrame& frame = *group.GetFrames().back();
        ASSERT_TRUE(frame.board);
        size_t next = 0;
        // Runs until every row has been checked; updates between listed ones still call Update but
        // compare nothing, so a row out of order would never match and the loop would not end.
        for (int update = 1; next < c.expected.size(); ++update) {
            group.Update();
            const Seen& want = c.expected[next];
            if (update != want.update)
                continue;
            SCOPED_TRACE("update " + std::to_string(update));
            EXPECT_EQ(frame.state, want.state);
            EXPECT_EQ(frame.board->x, want.x);
            EXPECT_EQ(frame.board->y, want.y);
            EXPECT_FLOAT_EQ(frame.board->scale, want.scale);
            EXPECT_EQ(frame.board->quad->alpha, want.alpha);
            EXPECT_EQ(frame.IsRunning(), want.drawn);
            EXPECT_FLOAT_EQ(frame.board->rotationZ, want.rotation);
            ++next;
        }
        group.Stop();
    }
}

TEST_F(SpriteKitTest, TheEndlessFrameKeepsItsGroupRunningAndItsFloatGoesOn)
{
    const std::string picture = Solid("kit/solid.png", 8, 8, 0xFFFFFFFFu);
    SpriteAnimationGroup group;
    group.Reset();
    // The first frame ends after its two updates; the endless one keeps the group unfinished, and
    // its float alpha falls with no floor, to 255 − 100 × 100 = −9745 after 100 updates, while the
    // group counter reaches 100.
    group.alphaStep = -100.0f;
    group.Add(MakeFrame(picture, 255, 255, 0, 2));
    group.Add(MakeFrame(picture, 255, 255, 0, SpriteAnimationFrame::Endless));
    for (int i = 0; i < 100; ++i)
        group.Update();
    EXPECT_EQ(group.GetFrames()[0]->state, E);
    EXPECT_TRUE(group.GetFrames()[1]->IsRunning());
    EXPECT_FALSE(group.IsFinished());
    EXPECT_FLOAT_EQ(group.GetFrames()[1]->alpha, 255.0f - 100.0f * 100.0f);
    EXPECT_EQ(group.counter, 100u);
    group.Stop();

    // A group with no frames counts as finished right after Reset.
    SpriteAnimationGroup empty;
    empty.Reset();
    EXPECT_TRUE(empty.IsFinished());
}

TEST_F(SpriteKitTest, AMissingPictureKeepsTheTimingAndTouchesNothing)
{
    const std::string picture = Solid("kit/solid.png", 8, 8, 0xFFFFFFFFu);
    // Boards held by the manager before either group adds frames; the count must come back to
    // this.
    const size_t before = manager->GetBoardCount();
    SpriteAnimationGroup loaded;
    SpriteAnimationGroup missing;
    // Both groups get identical settings and frames; only the path differs, pointing the second
    // group at a file that was never written.
    for (SpriteAnimationGroup* g : {&loaded, &missing}) {
        g->Reset();
        g->velocityX = 3.0f;
        g->alphaStep = -1.0f;
        g->mirrorHorizontally = 1;
        const std::string path = g == &loaded ? picture : TextureFolder() + "kit/none.png";
        g->Add(MakeFrame(path, 0, 250, 2, 4, 0.5f, 1.5f));
        // Delay 2 with duration 4 ends at update 7 and delay 5 with duration 3 at update 9, so ten
        // updates finish both groups.
        g->Add(MakeFrame(path, 250, 0, 5, 3));
    }
    EXPECT_FALSE(missing.GetFrames()[0]->board);
    for (int update = 1; update <= 10; ++update) {
        loaded.Update();
        missing.Update();
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(loaded.GetFrames()[i]->state, missing.GetFrames()[i]->state) << update;
            EXPECT_EQ(loaded.GetFrames()[i]->counter, missing.GetFrames()[i]->counter) << update;
        }
        EXPECT_EQ(loaded.IsFinished(), missing.IsFinished()) << update;
        missing.Draw();
    }
    EXPECT_TRUE(missing.IsFinished());
    // What Stop has not given back goes with the group.
    {
        SpriteAnimationGroup dropped;
        dropped.Add(MakeFrame(picture, 1, 1, 0, 1));
        // Two boards from the loaded group plus the one just added; the group without pictures
        // adds none.
        EXPECT_EQ(manager->GetBoardCount(), before + 3);
    }
    loaded.Stop();
    missing.Stop();
    EXPECT_TRUE(loaded.GetFrames().empty());
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(SpriteKitTest, AddGivesTheBoardTheBlendModeAndMirroring)
{
    const std::string picture = Solid("kit/solid.png", 8, 8, 0xFFFFFFFFu);
    struct Row {
        int32_t vertical;
        int32_t horizontal;
        bool flippedH;
        bool flippedV;
    };
    // With both flags only the horizontal mirroring shows.
    for (const Row& row : {Row{0, 0, false, false}, Row{1, 0, false, true}, Row{0, 1, true, false},
                           Row{1, 1, true, false}}) {
        SpriteAnimationGroup group;
        group.Reset();
        group.blendMode = Drawing::TextureBoard::BlendAdd;
        group.mirrorVertically = row.vertical;
        group.mirrorHorizontally = row.horizontal;
        group.Add(MakeFrame(picture, 255, 255, 0, 1));
        const Drawing::TextureBoard& board = *group.GetFrames()[0]->board.Get();
        const auto* v = board.quad->GetVertices();
        EXPECT_EQ(board.blendMode, Drawing::TextureBoard::BlendAdd);
        // A horizontal flip shows as the top-left u exceeding the top-right u, a vertical one as
        // the top-left v exceeding the bottom-left v.
        EXPECT_EQ(v[Drawing::Vertex::TopLeft].u > v[Drawing::Vertex::TopRight].u, row.flippedH);
        EXPECT_EQ(v[Drawing::Vertex::TopLeft].v > v[Drawing::Vertex::BottomLeft].v, row.flippedV);
        group.Stop();
    }
}
