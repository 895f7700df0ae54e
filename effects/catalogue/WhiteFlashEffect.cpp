/*
 * Only registers the white flash effect with the effect factory under its name; the class itself
 * lives in its header.
 */
#include "effects/catalogue/WhiteFlashEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerWhiteFlash(WhiteFlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, WhiteFlashEffect>);

} // namespace
} // namespace Effects
