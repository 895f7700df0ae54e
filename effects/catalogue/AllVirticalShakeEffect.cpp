/*
 * Registers the up-and-down sway of every shaken layer under its name for the effect factory.
 */
#include "effects/catalogue/AllVirticalShakeEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerAllVirticalShake(AllVirticalShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AllVirticalShakeEffect>);

} // namespace

} // namespace Effects
