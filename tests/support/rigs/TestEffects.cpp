#include "tests/support/rigs/TestEffects.h"

#include "objects/ObjectManager.h"
#include "util/FactoryRegistrar.h"

namespace Testing {

int TestGlow::GetLayer() const { return Objects::ObjectManager::LayerIndex(GetPosition()); }

namespace {

using Registrar = Utility::FactoryRegistrar<Effects::Effect>;
const Registrar s_transition(TestTransition::RegisteredName,
                             []() -> Effects::Effect* { return new TestTransition(); });
const Registrar s_glow(TestGlow::RegisteredName, []() -> Effects::Effect* { return new TestGlow(); });
// The demo's plain effect, for the demo's scripts played here without the
// demo's own classes.
const Registrar s_demoLight("デモ光", []() -> Effects::Effect* { return new TestGlow(); });

} // namespace

} // namespace Testing
