/*
 * Registers the sideways sway of every shaken layer under its name, so the effect factory can
 * create it from that name.
 */
#include "effects/catalogue/AllHorizontalShakeEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerAllHorizontalShake(AllHorizontalShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AllHorizontalShakeEffect>);

} // namespace

} // namespace Effects
