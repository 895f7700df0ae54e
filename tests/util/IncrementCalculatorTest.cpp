/*
 * Checks the eased offsets that Setup(mode, total, steps) followed by GetValue(step) return,
 * including clamped steps and zero steps.
 */
#include <gtest/gtest.h>

#include "util/IncrementCalculator.h"

namespace {

TEST(IncrementCalculator, ModesGiveTheirEasedOffsets)
{
    struct Case {
        int mode;
        float total;
        int steps, step;
        float want;
    } cases[] = {
        {0, 100, 10, 0, 0},   {0, 100, 10, 5, 50},   {0, 100, 10, 10, 100}, {0, 100, 10, -3, 0},
        {1, -100, 10, 0, 0},  {1, -100, 10, 5, -25}, {1, -100, 10, 10, -100},
        {2, 100, 10, 5, 75},  {2, 100, 10, 10, 100}, {2, 100, 10, 0, 0},
        {3, 100, 10, 5, 0},   {3, 100, 10, 10, 0},
        {0, 100, 0, 5, 0}, // no steps: no motion rather than a division by zero
    };
    // From the table: mode 0 is linear (step 5 of 10 gives 50 of 100), mode 1 reaches a quarter at
    // the half-way step, mode 2 three quarters, mode 3 stays at 0, and step -3 clamps to 0.
    for (const Case& c : cases) {
        Utility::IncrementCalculator calc;
        calc.Setup(c.mode, c.total, c.steps);
        EXPECT_FLOAT_EQ(calc.GetValue(c.step), c.want) << "mode " << c.mode << " step " << c.step;
    }
}

} // namespace
