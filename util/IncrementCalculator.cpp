#include "util/IncrementCalculator.h"

#include <cmath>

namespace Utility {

void IncrementCalculator::Setup(int32_t mode, float total, int32_t steps)
{
    m_negative = total < 0.0f ? 1 : 0;
    m_magnitude = std::fabs(total);
    m_steps = steps;
    m_mode = mode;
    // Callers pass at least one step; a zero keeps the coefficient finite-free
    // of a division by zero by giving no motion at all.
    const float n = static_cast<float>(steps);
    if (steps == 0)
        m_coefficient = 0.0f;
    else if (mode == 0)
        m_coefficient = m_magnitude / n;
    else if (mode == 1)
        m_coefficient = m_magnitude / (n * n);
    else if (mode == 2)
        m_coefficient = -m_magnitude / (n * n);
    else
        m_coefficient = 0.0f;
}

float IncrementCalculator::GetValue(int32_t step) const
{
    if (step < 1)
        return 0.0f;
    const float s = static_cast<float>(step);
    float value;
    switch (m_mode) {
    case 0:
        value = m_coefficient * s;
        break;
    case 1:
        value = m_coefficient * s * s;
        break;
    case 2: {
        const float d = s - static_cast<float>(m_steps);
        value = m_coefficient * d * d + m_magnitude;
        break;
    }
    default:
        value = 0.0f;
        break;
    }
    return m_negative ? -value : value;
}

} // namespace Utility
