#pragma once

#include <cstdint>

namespace Utility {

// Turns a distance to be covered in N steps into an eased offset for any step:
// mode 0 linear, 1 quadratic slow at step 0, 2 quadratic slow at step N;
// other modes give 0. All arithmetic in single precision.
class IncrementCalculator {
public:
    IncrementCalculator() = default;
    virtual ~IncrementCalculator() = default;

    void Setup(int32_t mode, float total, int32_t steps);
    float GetValue(int32_t step) const;

private:
    int32_t m_mode = 0;
    int32_t m_negative = 0;
    float m_magnitude = 0.0f;
    int32_t m_steps = 0;
    float m_coefficient = 0.0f;
};

} // namespace Utility
