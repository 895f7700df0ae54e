#include "effects/catalogue/AttackFlashEffect.h"

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerAttackFlash(AttackFlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AttackFlashEffect>);

} // namespace

void AttackFlashEffect::Initialize()
{
    Build({"Effect/一閃/", "isenbig_", -512, 70, 1.1f, 3.1415927f, 0.0f});
}

} // namespace Effects
