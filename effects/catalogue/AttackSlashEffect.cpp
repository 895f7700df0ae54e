#include "effects/catalogue/AttackSlashEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerAttackSlash(AttackSlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AttackSlashEffect>);

} // namespace

void AttackSlashEffect::Initialize()
{
    Build({"Effect/斬撃/", "zangeki_", -256, 60, 1.0f, 2.268928f, 0.8726646f});
}

} // namespace Effects
