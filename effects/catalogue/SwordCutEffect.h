#pragma once

#include "effects/EffectKeyframeTable.h"

namespace Effects {

// A three-picture slash centred on the default x of the layer the position
// names (the left edge of the screen for none); it ends on its 22nd update.
class SwordCutEffect : public KeyframeEffect {
public:
    static constexpr const char* RegisteredName = "斬戟";
    static constexpr int32_t ShownAlpha = 128;

    SwordCutEffect();
    static const EffectKeyframeTable& Table();

protected:
    void PlaceRow(const EffectKeyframe& row, int32_t& x, int32_t& y) const override;
};

} // namespace Effects
