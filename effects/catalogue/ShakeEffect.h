#pragma once

#include "effects/catalogue/PictureShakeEffect.h"

namespace Effects {

// A picture shaken sideways by a jolt that dies down over 30 moves: -10,
// +9, -9, +9, ... 0. A background or event picture ends at (0, 0), anything
// else where it stood. The picture moves only while the position's layer
// lists it, so a character found by its name is left alone.
class ShakeEffect : public PictureShakeEffect {
public:
    static constexpr const char* RegisteredName = "キャラ振動";
    static constexpr int32_t Moves = 30;

    ShakeEffect();

protected:
    int32_t MoveCount() const override { return Moves; }
    ShakeOffset OffsetAt(int32_t step) const override;
};

} // namespace Effects
