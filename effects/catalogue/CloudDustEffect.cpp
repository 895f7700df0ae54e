/*
 * Registers the dust effect with the effect factory under its registered name, and registers the
 * smoke picture list, instantiated for this class's folder and pictures, for the same name.
 */
#include "effects/catalogue/CloudDustEffect.h"

#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerCloudDust(CloudDustEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, CloudDustEffect>);
const EffectPictures::Registrar s_cloudDustPictures(CloudDustEffect::RegisteredName, &SmokePictures<CloudDustEffect>);

} // namespace
} // namespace Effects
