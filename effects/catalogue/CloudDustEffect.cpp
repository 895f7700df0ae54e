#include "effects/catalogue/CloudDustEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerCloudDust(CloudDustEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, CloudDustEffect>);

} // namespace
} // namespace Effects
