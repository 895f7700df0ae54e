/*
 * Registers the blade flash with the effect factory and declares its pictures in advance. Both the
 * declared list and Initialize's build read the one shape constant.
 */
#include "effects/catalogue/AttackFlashEffect.h"

#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerAttackFlash(AttackFlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AttackFlashEffect>);

// The two angle values are half a turn and zero, in radians.
constexpr StrikeEffect::Shape kFlashShape{"Effect/一閃/", "isenbig_", -512, 70, 1.1f, 3.1415927f, 0.0f};

std::vector<std::string> FlashPictures(const std::string&) { return StrikeEffect::Pictures(kFlashShape); }
const EffectPictures::Registrar s_flashPictures(AttackFlashEffect::RegisteredName, &FlashPictures);

} // namespace

void AttackFlashEffect::Initialize()
{
    Build(kFlashShape);
}

} // namespace Effects
