/*
 * Registers the steam effect with the effect factory, and its still and rising pictures with
 * EffectPictures, both under its registered name.
 */
#include "effects/catalogue/YugeEffect.h"

#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerYuge(YugeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, YugeEffect>);
const EffectPictures::Registrar s_yugePictures(YugeEffect::RegisteredName, &SmokePictures<YugeEffect>);

} // namespace
} // namespace Effects
