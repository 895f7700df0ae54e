/*
 * Registers a picture sway effect that runs through VirticalShakeOffsets, with the second
 * constructor argument set to false.
 */
#include "effects/catalogue/VirticalShakeEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerVirticalShake(VirticalShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, VirticalShakeEffect>);

} // namespace

VirticalShakeEffect::VirticalShakeEffect() : PictureSwayEffect(VirticalShakeOffsets, false) {}

} // namespace Effects
