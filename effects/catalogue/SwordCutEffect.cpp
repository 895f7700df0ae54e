/*
 * Registers a sword-cut effect that plays a three-row keyframe table from the sword-clash folder
 * at alpha 128 with additive blending. Each row's place comes from PlaceRow below rather than from
 * the table's own x and y columns.
 */
#include "effects/catalogue/SwordCutEffect.h"

#include "effects/LayerPoint.h"
#include "graphics/TextureBoard.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerSwordCut(SwordCutEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, SwordCutEffect>);

} // namespace

const EffectKeyframeTable& SwordCutEffect::Table()
{
    // The slash's place comes from the position, not the table.
    static const EffectKeyframeTable table = {
        {"zan3_01.png", 0, 0, 0, 5, 1.0f, 0.0f},
        {"zan3_02.png", 0, 0, 5, 7, 1.0f, 0.0f},
        {"zan3_03.png", 0, 0, 12, 8, 1.2f, 0.0f},
    };
    return table;
}

SwordCutEffect::SwordCutEffect()
    : KeyframeEffect(Table(), "Effect/剣戟/", ShownAlpha, Drawing::TextureBoard::BlendAdd)
{
}

void SwordCutEffect::PlaceRow(const EffectKeyframe&, int32_t& x, int32_t& y) const
{
    // Shifts the layer's default x left by 512, so a layer point at x 512 puts the picture at 0; y
    // is always 0.
    x = LayerPoint(GetPosition()).x - 512;
    y = 0;
}

} // namespace Effects
