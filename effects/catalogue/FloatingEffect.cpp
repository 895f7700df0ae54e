#include "effects/catalogue/FloatingEffect.h"

#include <cmath>

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerFloating(FloatingEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, FloatingEffect>);

// amplitude x sin(step / period): the quotient in double, rounded to single
// before the sine; the sine and the product in single precision.
float Drift(int64_t step, double period, int32_t amplitude)
{
    const auto phase = static_cast<float>(static_cast<double>(step) / period);
    return static_cast<float>(amplitude) * std::sin(phase);
}

} // namespace

float FloatingEffect::DriftX(int64_t step) { return Drift(step, 40.0, AmplitudeX); }
float FloatingEffect::DriftY(int64_t step) { return Drift(step, 17.0, AmplitudeY); }

void FloatingEffect::Look()
{
    // Not a shared base: the drift is around the layer's point, whatever
    // other shakes do. A picture found by name drifts around its own point.
    m_target.Find(nullptr, GetPosition(), {true, true, false, false});
}

void FloatingEffect::Initialize()
{
    m_step = 0;
    Look();
}

void FloatingEffect::Update()
{
    if (!m_target.HasTarget())
        Look();
    if (!m_target.HasTarget())
        return;
    // The sums are truncated toward zero, as the picture's point is whole.
    const float x = std::trunc(static_cast<float>(m_target.GetBaseX()) + DriftX(m_step));
    const float y = std::trunc(static_cast<float>(m_target.GetBaseY()) + DriftY(m_step));
    if (!m_target.MoveTo(x, y)) {
        // Gone: forgotten, and looked for again from the next update, with
        // no step counted meanwhile.
        m_target.Forget();
        return;
    }
    ++m_step;
}

void FloatingEffect::Finalize()
{
    m_target.Restore(false);
    m_target.Forget();
    Effect::Finalize();
}

} // namespace Effects
