/*
 * Registers the sideways picture shake under its name and builds it as a PictureSwayEffect given
 * HorizontalShakeOffsets and true.
 */
#include "effects/catalogue/HorizontalShakeEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerHorizontalShake(HorizontalShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, HorizontalShakeEffect>);

} // namespace

HorizontalShakeEffect::HorizontalShakeEffect() : PictureSwayEffect(HorizontalShakeOffsets, true) {}

} // namespace Effects
