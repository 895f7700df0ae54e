/*
 * Registers the sword-attack effect as a keyframe table drawn from the sword folder at ShownAlpha.
 * Its sixteen rows are four strikes of the same four pictures, each strike at its own place and 26
 * later in the timing column. Within a strike, the zan pictures sit 128 left of and 128 above the
 * tuki ones, and zan_03 is drawn at 0.8 scale.
 */
#include "effects/catalogue/SwordAttackEffect.h"

#include "graphics/TextureBoard.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerSwordAttack(SwordAttackEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, SwordAttackEffect>);

} // namespace

const EffectKeyframeTable& SwordAttackEffect::Table()
{
    static const EffectKeyframeTable table = {
        {"tuki_01.png", 385, 161, 0, 2, 1.0f, 0.0f},
        {"tuki_02.png", 385, 161, 2, 4, 1.0f, 0.0f},
        {"zan_03.png", 257, 33, 6, 3, 0.8f, 0.0f},
        {"zan_04.png", 257, 33, 9, 2, 1.0f, 0.0f},
        {"tuki_01.png", 125, 300, 26, 2, 1.0f, 0.0f},
        {"tuki_02.png", 125, 300, 28, 4, 1.0f, 0.0f},
        {"zan_03.png", -3, 172, 32, 3, 0.8f, 0.0f},
        {"zan_04.png", -3, 172, 35, 2, 1.0f, 0.0f},
        {"tuki_01.png", 643, 303, 52, 2, 1.0f, 0.0f},
        {"tuki_02.png", 643, 303, 54, 4, 1.0f, 0.0f},
        {"zan_03.png", 515, 175, 58, 3, 0.8f, 0.0f},
        {"zan_04.png", 515, 175, 61, 2, 1.0f, 0.0f},
        {"tuki_01.png", 253, 57, 78, 2, 1.0f, 0.0f},
        {"tuki_02.png", 253, 57, 80, 4, 1.0f, 0.0f},
        {"zan_03.png", 125, -75, 84, 3, 0.8f, 0.0f},
        {"zan_04.png", 125, -75, 87, 2, 1.0f, 0.0f},
    };
    return table;
}

// Additive blending makes the strokes brighten what lies beneath instead of covering it.
SwordAttackEffect::SwordAttackEffect() : KeyframeEffect(Table(), "Effect/剣戟/", ShownAlpha, Drawing::TextureBoard::BlendAdd) {}

} // namespace Effects
