/*
 * Steps the overlay's alpha up by step until it passes 255, then down to 0, writing the clamped
 * value to the board each update.
 */
#include "effects/catalogue/FlashEffect.h"

namespace Effects {

void FlashEffect::Finalize()
{
    board.Reset();
    Effect::Finalize();
}

void FlashEffect::Update()
{
    if (phase == Rising) {
        alpha += step;
        if (alpha > 255) {
            alpha = 255;
            phase = Falling;
        }
    } else if (phase == Falling) {
        alpha -= step;
        if (alpha <= 0) {
            alpha = 0;
            phase = Done;
        }
    }
    board.SetAlpha(alpha);
}

} // namespace Effects
