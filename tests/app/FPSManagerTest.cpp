/*
 * Tests the frame pacer against a manual clock: each test arms it at a chosen time, moves
 * Testing::ManualClock::now, and checks IsFrameDue, GetLastDueTime and GetWaitMilliseconds. The
 * expected values show that the due time only moves in whole milliseconds of the interval. At 60
 * fps a frame is due after 17 ms, but the due time moves by 16.
 */
#include <gtest/gtest.h>

#include "app/FPSManager.h"
#include "tests/support/TestSupport.h"

namespace {

// Sets the shared clock before building the pacer, so arming reads start as the first due time,
// which the tests check as GetLastDueTime right after arming.
Times::FPSManager Armed(int fps, uint32_t start)
{
    Testing::ManualClock::now = start;
    Times::FPSManager pacer(&Testing::ManualClock::Read);
    pacer.Arm(fps);
    return pacer;
}

} // namespace

TEST(FPSManager, DueAfterOneWholeInterval)
{
    struct Case {
        int fps;
        uint32_t notDueAt;
        uint32_t dueAt;
        uint32_t advance; // of the due time
    };
    // Each case gives a clock offset one millisecond short of due, the first offset that is due,
    // and the expected step of the due time. For 30 fps the interval is 33.3 ms, so it is due at
    // 34 and steps by 33.
    const Case cases[] = {
        {50, 19, 20, 20},   // exactly 20 ms
        {60, 16, 17, 16},   // 16.67: due at 17, advances by the whole part
        {30, 33, 34, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        Times::FPSManager pacer = Armed(c.fps, 1000);
        Testing::ManualClock::now = 1000 + c.notDueAt;
        EXPECT_FALSE(pacer.IsFrameDue());
        EXPECT_EQ(pacer.GetLastDueTime(), 1000u);
        Testing::ManualClock::now = 1000 + c.dueAt;
        EXPECT_TRUE(pacer.IsFrameDue());
        EXPECT_EQ(pacer.GetLastDueTime(), 1000 + c.advance);
    }
}

TEST(FPSManager, TwoIntervalsLateAdvancesByTwo)
{
    Times::FPSManager pacer = Armed(50, 0);
    Testing::ManualClock::now = 45;
    EXPECT_TRUE(pacer.IsFrameDue());
    // Two whole 20 ms intervals fit in 45 ms, so the due time jumps from 0 to 40 instead of 20.
    EXPECT_EQ(pacer.GetLastDueTime(), 40u);
    EXPECT_FALSE(pacer.IsFrameDue()); // 5 ms behind: not due again
}

TEST(FPSManager, StallRunsFramesBackToBackUntilCaughtUp)
{
    Times::FPSManager pacer = Armed(50, 5000);
    Testing::ManualClock::now = 6000;
    int frames = 0;
    // The frames < 1000 guard ends the loop if the pacer never stops reporting due. The expected
    // 25 frames over a 1000 ms stall mean each due call moves the due time by 40 ms, two
    // intervals.
    while (pacer.IsFrameDue() && frames < 1000)
        ++frames;
    EXPECT_EQ(frames, 25);
    EXPECT_EQ(pacer.GetLastDueTime(), 6000u);
    Testing::ManualClock::now = 6020;
    EXPECT_TRUE(pacer.IsFrameDue()); // the normal rhythm returns
    EXPECT_FALSE(pacer.IsFrameDue());
}

TEST(FPSManager, UnusableRateStillRunsFrames)
{
    // Zero and negative rates are expected to give roughly 60 frames over the 1001 ms loop, about
    // a 60 fps pace.
    for (const int fps : {0, -5}) {
        SCOPED_TRACE(fps);
        Times::FPSManager pacer = Armed(fps, 100);
        int frames = 0;
        for (uint32_t t = 100; t <= 1100; ++t) {
            Testing::ManualClock::now = t;
            frames += pacer.IsFrameDue() ? 1 : 0;
        }
        EXPECT_GE(frames, 55);
        EXPECT_LE(frames, 65);
    }
}

TEST(FPSManager, ClockWrapAndLargeClockValues)
{
    // Across the wrap of the 32-bit clock.
    Times::FPSManager pacer = Armed(50, 0xFFFFFFF0u);
    // 0xFFFFFFF0 is 16 ms before the wrap, so adding 20 in unsigned 32-bit arithmetic lands on 4.
    Testing::ManualClock::now = 0x00000004u; // 20 ms later
    EXPECT_TRUE(pacer.IsFrameDue());
    EXPECT_EQ(pacer.GetLastDueTime(), 0x00000004u);

    // Far past 2^24 ms the due time must still advance by whole milliseconds.
    Times::FPSManager late = Armed(60, 0x80000005u);
    Testing::ManualClock::now = 0x80000005u + 17;
    EXPECT_TRUE(late.IsFrameDue());
    EXPECT_EQ(late.GetLastDueTime(), 0x80000005u + 16);
}

TEST(FPSManager, WaitIsTheTimeToTheNextDueFrame)
{
    Times::FPSManager pacer = Armed(60, 0);
    // Right after arming, the wait is the rounded-up 60 fps interval of 17 ms. At 10 ms, 7 ms
    // remain.
    EXPECT_EQ(pacer.GetWaitMilliseconds(), 17u);
    Testing::ManualClock::now = 10;
    EXPECT_EQ(pacer.GetWaitMilliseconds(), 7u);
    Testing::ManualClock::now = 17;
    EXPECT_EQ(pacer.GetWaitMilliseconds(), 0u);
    EXPECT_TRUE(pacer.IsFrameDue());
    EXPECT_EQ(pacer.GetWaitMilliseconds(), 16u); // due time 16, now 17: 17 - 1
}
