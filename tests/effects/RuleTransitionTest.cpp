/*
 * Tests the rule wipe effect against a per-pixel reference model. The fixture writes a 16×12
 * picture with varying alpha and a smaller 10×8 grey rule, starts a scene, and records the board
 * count so each test can check that refused or finished wipes free their boards. The tests cover
 * argument checking, a missing rule, and Show and Hide wipes. The Show and Hide wipes run four
 * ways: built on the frame, or built by the picture cache's worker, with WorkerHold stalling that
 * worker and an Unhook guard freeing it however the row ends.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/transitions/TransitionEffect.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "graphics/TextureBoard.h"
#include "scenario/Element.h"
#include "scenario/commands/ReadAhead.h"
#include "tests/effects/TransitionFixture.h"

using namespace EffectTests;

namespace {

// The rule is smaller than the picture on both axes, so pixels with x ≥ 10 or y ≥ 8 get no rule
// value and the reference leaves them at their own alpha.
constexpr int kPictureW = 16;
constexpr int kPictureH = 12;
constexpr int kRuleW = 10;
constexpr int kRuleH = 8;

uint32_t PicturePixel(int x, int y)
{
    // Alpha varies per pixel so each band of the wipe touches a different set; for example (3,2)
    // gives 48 + 14 + 30 = 92, and (1,1) gives 53.
    const uint32_t alpha = static_cast<uint32_t>((x * 16 + y * 7 + 30) % 256);
    return alpha << 24 | 0x00C08040u;
}
uint32_t RulePixel(int x, int y)
{
    // Opaque grey whose level is the rule value; for example (1,1) gives 25 + 30 = 55.
    const uint32_t grey = static_cast<uint32_t>((x * 25 + y * 30) % 256);
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

class RuleTransitionTest : public TransitionFixture {
protected:
    void SetUp() override
    {
        TransitionFixture::SetUp();
        WritePicture("Effect/トランジション/pic.png", kPictureW, kPictureH, PicturePixel);
        WritePicture("Effect/トランジション/rule.png", kRuleW, kRuleH, RulePixel);
        scene = StartScene();
        // Counted after the scene starts, so later checks see only boards the wipe itself made or
        // left behind.
        boardsBefore = boards->GetBoardCount();
    }
    FrameScene* scene = nullptr;
    size_t boardsBefore = 0;
};

// One row of the argument table; runs is checked against whether the scene's object manager still
// holds the effect after placing.
struct ArgumentCase {
    const char* argument;
    const char* message; // "" for none
    bool runs;           // still running after its Initialize
};

TEST_F(RuleTransitionTest, ArgumentsAreCheckedInOrderAndARefusedOneIsNeverDrawn)
{
    // The rows cover speed 1..100, threshold 1..128, case-sensitive Show/Hide and exactly five
    // pieces. An empty piece is skipped, and a leading + or trailing letters still read as a
    // number. The path rows are refused with no message checked.
    const ArgumentCase cases[] = {
        {"pic;rule;100;128;Show", "", true},
        {"pic;rule;1;1;Hide", "", true},
        {"pic;;rule;8;32;Show", "", true}, // no empty piece
        {"pic;rule;+8;32;Show", "", true},
        {"pic;rule;8px;32;Show", "", true},
        {"pic;rule;0;64;Show", "トランジション：速度は1～100の間で指定してください。", false},
        {"pic;rule;101;64;Show", "トランジション：速度は1～100の間で指定してください。", false},
        {"pic;rule;99999999999;64;Show", "トランジション：速度は1～100の間で指定してください。", false},
        {"pic;rule;-8;64;Show", "トランジション：速度は1～100の間で指定してください。", false},
        {"pic;rule;50;0;Hide", "トランジション：閾値は1～128の間で指定してください。", false},
        {"pic;rule;50;129;Hide", "トランジション：閾値は1～128の間で指定してください。", false},
        {"pic;rule;50;64;show", "トランジション：モードの指定が不正です。", false},
        {"pic;rule;8;32", "トランジション：引数の数が不正です", false},
        {"pic;rule;8;32;Show;x", "トランジション：引数の数が不正です", false},
        {"", "トランジション：引数の数が不正です", false},
        {"none;rule;8;32;Show", "none.png", false},
        {"../../../pic;rule;8;32;Show", "", false},
        {"/etc/pic;rule;8;32;Show", "", false},
    };
    for (const ArgumentCase& c : cases) {
        Testing::LogCapture log;
        Effects::Effect* created = nullptr;
        Frame([&] { created = Place(Effects::TransitionEffect::RegisteredName, c.argument); });
        // Placing returns the effect even when its arguments are refused, so this holds for every
        // row and refusal shows only as absence from the object manager.
        ASSERT_NE(created, nullptr);
        const bool running = scene->GetObjectManager().Contains(created);
        EXPECT_EQ(running, c.runs) << c.argument;
        if (*c.message != '\0') {
            EXPECT_TRUE(log.Contains(c.message)) << c.argument << "\n" << log.All();
        }
        // A refused wipe must have freed every board already, before ClearAll runs.
        if (!c.runs) {
            EXPECT_EQ(boards->GetBoardCount(), boardsBefore) << c.argument;
        }
        effects.ClearAll();
        EXPECT_EQ(boards->GetBoardCount(), boardsBefore) << c.argument;
    }
}

TEST_F(RuleTransitionTest, AMissingRuleEndsTheWipeAtTheFirstUpdate)
{
    Effects::Effect* wipe = Place(Effects::TransitionEffect::RegisteredName, "pic;gone;8;32;Show");
    ASSERT_NE(wipe, nullptr);
    // A missing rule is not caught at placement; the wipe ends and frees its board in its first
    // update instead.
    EXPECT_FALSE(wipe->IsFinished());
    Frame();
    EXPECT_FALSE(scene->GetObjectManager().Contains(wipe));
    EXPECT_EQ(boards->GetBoardCount(), boardsBefore);
}

// The wipe as written: the rule weights the picture's alpha, then each step
// moves the alpha of a band of rule values.
struct Reference {
    // alpha is the model's current value and rule the band key per pixel, with -1 where the rule
    // does not reach. initial is the picture's own alpha, which Show never exceeds.
    std::vector<int> alpha, rule, initial;
    bool show;
    int speed, threshold;

    Reference(bool show_, int speed_, int threshold_) : show(show_), speed(speed_), threshold(threshold_)
    {
        for (int y = 0; y < kPictureH; ++y)
            for (int x = 0; x < kPictureW; ++x) {
                const int a = static_cast<int>(PicturePixel(x, y) >> 24);
                const bool covered = x < kRuleW && y < kRuleH;
                const int r = covered ? static_cast<int>(RulePixel(x, y) & 0xFF) : -1;
                // The weighted value is both the starting alpha and the band key. For example,
                // (1,1) has a = 53 and r = 55, so w = int(55/255 · 53) = 11: it starts at 11 with
                // key 11 and ceiling 53.
                const int w = covered ? std::min(255, static_cast<int>(r / 255.0 * a)) : a;
                alpha.push_back(w);
                rule.push_back(covered ? w : -1);
                initial.push_back(a);
            }
    }
    bool Step()
    {
        const size_t n = alpha.size();
        if (show) {
            // Show picks the top of the band as the highest key among covered pixels still below
            // their own alpha. If none is left, hi stays 0 and the step reports no change, which
            // ends the wipe.
            int hi = 0;
            for (size_t i = 0; i < n; ++i)
                if (rule[i] >= 0 && alpha[i] < initial[i])
                    hi = std::max(hi, rule[i]);
            if (hi == 0)
                return false;
            // The band reaches threshold below hi and is floored to 0 when that would go under 1:
            // hi = 40 with threshold 50 gives lo = 0, and hi = 120 gives lo = 70.
            const int lo = hi - threshold < 1 ? 0 : hi - threshold;
            for (size_t i = 0; i < n; ++i)
                if (rule[i] >= lo && rule[i] <= hi)
                    alpha[i] = std::min({alpha[i] + speed, 255, initial[i]});
            return true;
        }
        // Hide starts the band at the lowest key still visible. If nothing is visible, lo stays
        // 255, hi is then 255 as well, and the step reports no change.
        int lo = 255;
        for (size_t i = 0; i < n; ++i)
            if (rule[i] >= 0 && alpha[i] != 0)
                lo = std::min(lo, rule[i]);
        const int hi = std::min(lo + threshold, 255);
        if (lo == hi)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (rule[i] >= lo && rule[i] <= hi)
                alpha[i] = std::max(alpha[i] - speed, 0);
        return true;
    }
};

// Reads the wipe's writable texture back and keeps only each pixel's alpha byte, so the result
// compares directly with Reference::alpha.
std::vector<int> Alphas(Drawing::TextureBoard* board)
{
    const Testing::Picture px = Testing::ReadPicture(board->GetWritableTexture());
    std::vector<int> out;
    for (uint32_t p : px.argb)
        out.push_back(static_cast<int>(p >> 24));
    return out;
}

// Holds the picture cache's worker as it starts a job (a wipe's start, or
// any picture), as a busy machine that gives it no processor would; for two
// seconds at most, so that a taker that waits it out fails and does not hang.
struct WorkerHold {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    bool waitedOut = false;

    // The returned hook stalls only jobs whose wipe flag equals wipes. It marks held, wakes
    // WaitHeld, then blocks until Release or two seconds pass, recording in waitedOut whether the
    // time ran out.
    Drawing::PictureCache::JobHook Hook(bool wipes)
    {
        return [this, wipes](const std::string&, bool wipe) {
            if (wipe != wipes)
                return;
            std::unique_lock<std::mutex> lock(mutex);
            held = true;
            changed.notify_all();
            waitedOut = !changed.wait_for(lock, std::chrono::seconds(2), [this] { return released; });
        };
    }
    // Waits up to ten seconds for the hook to stall a job; false means no matching job started.
    bool WaitHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return held; });
    }
    // Lets a stalled hook go and reports whether it was still waiting; also true when the hook
    // never ran.
    bool Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
        return !waitedOut;
    }
};

// Set up on its frame, or from the start the read-ahead had the picture
// cache's worker make: the same pixels at every step. A start the worker
// holds past the cache's wait, or one still queued behind a held picture, is
// built on the frame, and the worker's late copy is neither kept nor swapped in.
TEST_F(RuleTransitionTest, BothModesFollowTheRuleAndEndWhenAStepChangesNothing)
{
    Drawing::OwnedBoard other(boards->CreateBoardFromImage(files->GetPath(IO::FolderKind::Texture) +
                                                           "Effect/トランジション/pic.png"));
    ASSERT_TRUE(other);
    Drawing::PictureCache* cache = graphics->GetPictureCache();
    ASSERT_NE(cache, nullptr);
    enum class Start { OnItsFrame, ReadAhead, HeldByTheWorker, QueuedBehindAHeldPicture };
    const struct {
        Start start;
        const char* name;
    } modes[] = {
        {Start::OnItsFrame, ""},
        {Start::ReadAhead, "read ahead, "},
        {Start::HeldByTheWorker, "held by the worker, "},
        {Start::QueuedBehindAHeldPicture, "queued behind a held picture, "},
    };
    for (const auto& mode : modes)
        for (const bool show : {true, false}) {
            const std::string argument = std::string("pic;rule;40;50;") + (show ? "Show" : "Hide");
            const std::string label = mode.name + std::string(show ? "Show" : "Hide");
            WorkerHold hold;
            // Also when an assertion ends the row: the worker lets go of it.
            struct Unhook {
                WorkerHold& hold;
                Drawing::PictureCache& cache;
                // Waiting for the cache to go idle before removing the hook means no job of this
                // row is still inside the hook when the next row installs its own.
                ~Unhook()
                {
                    hold.Release();
                    cache.WaitIdle();
                    cache.SetJobHook(nullptr);
                }
            } unhook{hold, *cache};
            // The cache size before any read-ahead; both held modes must come back to it once the
            // worker finishes.
            const size_t kept = cache->GetCount();
            // The worker is first stalled on an unrelated picture, so the wipe's start, asked for
            // below, sits in the queue behind it.
            if (mode.start == Start::QueuedBehindAHeldPicture) {
                cache->SetJobHook(hold.Hook(false));
                cache->Prefetch("Effect/トランジション/held.png");
                ASSERT_TRUE(hold.WaitHeld()) << label;
            } else if (mode.start == Start::HeldByTheWorker) {
                // Here the stall applies to the wipe's own start job.
                cache->SetJobHook(hold.Hook(true));
            }
            if (mode.start != Start::OnItsFrame) {
                Scenario::Element tag("effect");
                tag.AddAttribute("name", Effects::TransitionEffect::RegisteredName);
                tag.AddAttribute("argument", argument);
                // Capturing an effect tag through the read-ahead asks the cache's worker to build
                // the wipe's start before the wipe is placed.
                Scenario::ReadAhead::Capture()(tag);
            }
            if (mode.start == Start::ReadAhead) {
                cache->WaitIdle();
                // Waiting idle first means the made start is stored before the count is compared.
                ASSERT_EQ(cache->GetCount(), kept + 1) << label << ": the start made beside the kept pictures";
            } else if (mode.start == Start::HeldByTheWorker) {
                ASSERT_TRUE(hold.WaitHeld()) << label << ": the start was asked for";
            }
            // Counted after the read-ahead, so a start that placement takes shows up as one entry
            // fewer.
            const size_t keptBefore = cache->GetCount();
            Reference reference(show, 40, 50);
            auto* wipe = dynamic_cast<Effects::TransitionEffect*>(
                Place(Effects::TransitionEffect::RegisteredName, argument));
            ASSERT_NE(wipe, nullptr);
            ASSERT_NE(wipe->GetBoard(), nullptr);
            // The made start is taken, not built again beside it.
            if (mode.start == Start::ReadAhead) {
                EXPECT_EQ(cache->GetCount(), keptBefore - 1) << label;
            }
            EXPECT_EQ(Alphas(wipe->GetBoard()), reference.alpha) << label << ": after set-up";
            if (mode.start == Start::HeldByTheWorker || mode.start == Start::QueuedBehindAHeldPicture) {
                // A false result means the hook's two seconds ran out before release, so placement
                // stayed blocked on the stalled worker for that long.
                EXPECT_TRUE(hold.Release()) << label << ": the set-up waited for the worker";
                cache->WaitIdle();
                EXPECT_EQ(cache->GetCount(), kept) << label << ": the worker's late start is not kept";
                EXPECT_EQ(Alphas(wipe->GetBoard()), reference.alpha) << label << ": once the worker is done";
            }
            int update = 0;
            // Every reference step that changes something must match one frame of the wipe
            // exactly. The loop stops at the first step that changes nothing.
            while (reference.Step()) {
                ++update;
                Frame();
                ASSERT_TRUE(scene->GetObjectManager().Contains(wipe)) << label << " " << update;
                ASSERT_EQ(Alphas(wipe->GetBoard()), reference.alpha) << label << " " << update;
            }
            // Guards against a wipe that ends almost at once yet still matches the reference.
            EXPECT_GT(update, 3);
            Frame(); // the step that changes nothing ends it, in that frame
            EXPECT_FALSE(scene->GetObjectManager().Contains(wipe));
            // The other board of the picture was never wiped.
            const Testing::Picture untouched = Testing::ReadPicture(other->texture->GetDeviceTexture());
            // This second board was loaded from the same file. Its pixel at (3,2), alpha 92,
            // staying unchanged shows the wipe altered only its own board.
            EXPECT_EQ(untouched.At(3, 2), PicturePixel(3, 2)) << label;
        }
}

} // namespace
