/*
 * Registers the one-jolt sideways shake under its name and supplies its offsets: each step moves
 * the picture along x only, by that step's decaying shake offset.
 */
#include "effects/catalogue/OnceShakeEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerOnceShake(OnceShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, OnceShakeEffect>);

} // namespace

OnceShakeEffect::OnceShakeEffect() : PictureShakeEffect(Manner{{false, false, true, true}, false, false}) {}

ShakeOffset OnceShakeEffect::OffsetAt(int32_t step) const
{
    return {static_cast<float>(DecayingShakeOffset(step)), 0.0f};
}

} // namespace Effects
