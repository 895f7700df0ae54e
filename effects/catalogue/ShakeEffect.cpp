/*
 * Registers the one-picture sideways shake with the effect factory and gives each move's offset:
 * DecayingShakeOffset's jolt as dx, with dy always 0.
 */
#include "effects/catalogue/ShakeEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerShake(ShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ShakeEffect>);

} // namespace

ShakeEffect::ShakeEffect() : PictureShakeEffect(Manner{{true, false, true, true}, true, false}) {}

ShakeOffset ShakeEffect::OffsetAt(int32_t step) const { return {static_cast<float>(DecayingShakeOffset(step)), 0.0f}; }

} // namespace Effects
