/*
 * Checks that seeding the engine's generator gives fixed sequences within 0 to RandomMax, and that
 * character eyes draw their blink countdown from the same generator.
 */
#include <gtest/gtest.h>

#include <vector>

#include "objects/CharacterEyes.h"
#include "util/Random.h"

namespace {

std::vector<int> Draw(uint32_t seed, int count)
{
    Utility::SeedRandom(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Utility::Random());
    return values;
}

} // namespace

TEST(RandomTest, FixedSeedsGiveTheEnginesSequence)
{
    EXPECT_EQ(Draw(1, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    EXPECT_EQ(Draw(12345, 5), (std::vector<int>{7584, 19164, 25795, 22125, 5828}));
    // Reseeding replays; values stay within 0..32767 over a long run.
    Utility::SeedRandom(7);
    for (int i = 0; i < 100000; ++i) {
        const int value = Utility::Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Utility::RandomMax);
    }
}

TEST(RandomTest, TheBlinkCountdownIsDrawnFromTheEnginesGenerator)
{
    Objects::CharacterEyes eyes;
    eyes.entries.resize(1);
    eyes.entries[0].frames.resize(3);
    eyes.blinkEnabled = 1;
    Utility::SeedRandom(1);
    eyes.Update();
    // The first draw after seed 1 is 41, so the countdown is 41 % 600 + 15 = 56; zeroing it makes
    // the next Update draw again, giving 18467 % 600 + 15 = 482.
    EXPECT_EQ(eyes.countdown, 41 % 600 + 15);
    eyes.countdown = 0;
    eyes.Update();
    EXPECT_EQ(eyes.countdown, 18467 % 600 + 15);
}
