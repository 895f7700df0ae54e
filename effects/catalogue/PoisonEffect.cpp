#include "effects/catalogue/PoisonEffect.h"

#include "effects/EffectBoards.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerPoison(PoisonEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, PoisonEffect>);

} // namespace

void PoisonEffect::Initialize()
{
    board.Reset(PictureBoard(Picture));
    // A picture board starts opaque, so the first update only turns it.
    alpha = 255;
    board.SetAlpha(alpha);
    phase = Rising;
}

} // namespace Effects
