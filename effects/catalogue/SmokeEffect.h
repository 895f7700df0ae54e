#pragma once

#include "effects/EffectKeyframeTable.h"

namespace Effects {

// Eight smoke puffs swelling upward one after another, a white flash of the
// whole screen, then a wide band of smoke drifting right and fading; it ends
// on its 541st update.
class SmokeEffect : public KeyframeEffect {
public:
    static constexpr const char* RegisteredName = "煙";
    static constexpr int32_t ShownAlpha = 200;

    SmokeEffect();
    static const EffectKeyframeTable& Table();

protected:
    int32_t FirstState(const EffectKeyframe& row) const override;
    void PrepareBoard(const EffectKeyframe& row, Drawing::OwnedBoard& board) const override;
    Drawing::TextureBoard* MakeBoard(const EffectKeyframe& row) const override;
};

} // namespace Effects
