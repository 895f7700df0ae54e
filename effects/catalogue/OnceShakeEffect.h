#pragma once

#include "effects/catalogue/PictureShakeEffect.h"

namespace Effects {

// One sideways jolt, -10 then +9, then the picture stands where it stood.
// Event pictures are not taken; the picture moves only while the position's
// layer lists it.
class OnceShakeEffect : public PictureShakeEffect {
public:
    static constexpr const char* RegisteredName = "キャラ一回振動";
    static constexpr int32_t Moves = 3;

    OnceShakeEffect();

protected:
    int32_t MoveCount() const override { return Moves; }
    ShakeOffset OffsetAt(int32_t step) const override;
};

} // namespace Effects
