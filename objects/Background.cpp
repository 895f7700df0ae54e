#include "objects/Background.h"

#include <algorithm>

namespace Objects {

Background::Background() = default;
Background::~Background() = default;

void Background::MoveTo(int32_t targetX, int32_t targetY, int32_t mode, int32_t frames)
{
    moveStepsLeft = frames;
    moveTargetX = static_cast<float>(targetX);
    moveTargetY = static_cast<float>(targetY);
    if (frames < 1)
        return;
    // The steps count down, so the calculator's "slow at step N" end is where
    // the move starts: mode 1 (start slowly) uses calculator mode 2.
    const int32_t calculatorMode = mode == 1 ? 2 : mode == 2 ? 1 : 0;
    m_moveX.Setup(calculatorMode, moveTargetX - x, frames);
    m_moveY.Setup(calculatorMode, moveTargetY - y, frames);
}

void Background::Update()
{
    if (fadeState == FadeIn) {
        alpha = std::min(alpha + fadeStep, 255);
        if (alpha >= 255)
            fadeState = FadeNone;
    } else if (fadeState == FadeOut) {
        alpha = std::max(alpha - fadeStep, 0);
        if (alpha <= 0) {
            fadeState = FadeNone;
            RemoveLater();
        }
    } else if (fadeState == FadeOutKept) {
        alpha = std::max(alpha - fadeStep, 0);
    }
    if (moveStepsLeft >= 0) {
        // At step 0 the offset is 0: the last step lands on the target.
        if (moveStepsLeft == 0) {
            x = moveTargetX;
            y = moveTargetY;
        } else {
            x = moveTargetX - m_moveX.GetValue(moveStepsLeft);
            y = moveTargetY - m_moveY.GetValue(moveStepsLeft);
        }
        --moveStepsLeft;
    }
}

} // namespace Objects
