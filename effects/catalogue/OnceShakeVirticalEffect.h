#pragma once

#include "effects/catalogue/PictureShakeEffect.h"

namespace Effects {

// One jolt up and down, -10 then +9, then the picture stands where it
// stood. Event pictures are not taken; the picture moves while the scene
// holds it on any layer, so a character may be named.
class OnceShakeVirticalEffect : public PictureShakeEffect {
public:
    static constexpr const char* RegisteredName = "キャラ1回振動縦";
    static constexpr int32_t Moves = 3;

    OnceShakeVirticalEffect();

protected:
    int32_t MoveCount() const override { return Moves; }
    ShakeOffset OffsetAt(int32_t step) const override;
};

} // namespace Effects
