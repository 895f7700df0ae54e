#include "effects/catalogue/KokuenEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerKokuen(KokuenEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, KokuenEffect>);

} // namespace
} // namespace Effects
