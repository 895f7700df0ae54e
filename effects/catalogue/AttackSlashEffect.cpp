/*
 * Registers the slash with the effect factory and declares its pictures in advance. Both the
 * declared list and Initialize's build read the one shape constant.
 */
#include "effects/catalogue/AttackSlashEffect.h"

#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerAttackSlash(AttackSlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AttackSlashEffect>);

// The two angle values are 130 and 50 degrees in radians.
constexpr StrikeEffect::Shape kSlashShape{"Effect/斬撃/", "zangeki_", -256, 60, 1.0f, 2.268928f, 0.8726646f};

std::vector<std::string> SlashPictures(const std::string&) { return StrikeEffect::Pictures(kSlashShape); }
const EffectPictures::Registrar s_slashPictures(AttackSlashEffect::RegisteredName, &SlashPictures);

} // namespace

void AttackSlashEffect::Initialize()
{
    Build(kSlashShape);
}

} // namespace Effects
