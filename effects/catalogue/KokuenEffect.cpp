/*
 * Registers the black smoke effect under its name and lists its pictures for preloading through
 * SmokePictures for KokuenEffect.
 */
#include "effects/catalogue/KokuenEffect.h"

#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerKokuen(KokuenEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, KokuenEffect>);
const EffectPictures::Registrar s_kokuenPictures(KokuenEffect::RegisteredName, &SmokePictures<KokuenEffect>);

} // namespace
} // namespace Effects
