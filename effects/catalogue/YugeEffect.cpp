#include "effects/catalogue/YugeEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerYuge(YugeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, YugeEffect>);

} // namespace
} // namespace Effects
