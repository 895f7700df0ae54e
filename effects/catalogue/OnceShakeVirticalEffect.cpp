/*
 * Registers the one-jolt vertical shake under its name and supplies its offsets: each step moves
 * the picture along y only, by that step's decaying shake offset.
 */
#include "effects/catalogue/OnceShakeVirticalEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerOnceShakeVirtical(OnceShakeVirticalEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, OnceShakeVirticalEffect>);

} // namespace

OnceShakeVirticalEffect::OnceShakeVirticalEffect()
    : PictureShakeEffect(Manner{{false, false, false, true}, false, false})
{
}

ShakeOffset OnceShakeVirticalEffect::OffsetAt(int32_t step) const
{
    return {0.0f, static_cast<float>(DecayingShakeOffset(step))};
}

} // namespace Effects
