/*
 * Registers a sword-clash effect that plays a twelve-row keyframe table from the same folder as
 * the sword cut, also at alpha 128 with additive blending. The rows form three bursts of four,
 * each drawn at the x its table rows give.
 */
#include "effects/catalogue/SwordEffect.h"

#include "graphics/TextureBoard.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerSword(SwordEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, SwordEffect>);

} // namespace

const EffectKeyframeTable& SwordEffect::Table()
{
    // The three groups start at 0, 30 and 60 and sit at x 0, 512 and 256. Each group reuses Zan_03
    // and Zan_04 as its last two rows, with the scale growing 1.0, 1.2, 1.6.
    static const EffectKeyframeTable table = {
        {"Zan_01.png", 0, 0, 0, 2, 1.0f, 0.0f},
        {"Zan_02.png", 0, 0, 2, 5, 1.0f, 0.0f},
        {"Zan_03.png", 0, 0, 7, 3, 1.2f, 0.0f},
        {"Zan_04.png", 0, 0, 9, 3, 1.6f, 0.0f},
        {"Zan_07.png", 512, 0, 30, 2, 1.0f, 0.0f},
        {"Zan_08.png", 512, 0, 32, 5, 1.0f, 0.0f},
        {"Zan_03.png", 512, 0, 37, 3, 1.2f, 0.0f},
        {"Zan_04.png", 512, 0, 40, 3, 1.6f, 0.0f},
        {"Zan_05.png", 256, 0, 60, 2, 1.0f, 0.0f},
        {"Zan_06.png", 256, 0, 62, 5, 1.0f, 0.0f},
        {"Zan_03.png", 256, 0, 67, 3, 1.2f, 0.0f},
        {"Zan_04.png", 256, 0, 70, 3, 1.6f, 0.0f},
    };
    return table;
}

SwordEffect::SwordEffect() : KeyframeEffect(Table(), "Effect/剣戟/", ShownAlpha, Drawing::TextureBoard::BlendAdd) {}

} // namespace Effects
