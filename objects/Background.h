#pragma once

#include <cstdint>

#include "objects/BoardObject.h"
#include "util/IncrementCalculator.h"

namespace Objects {

// A scene background: a board object that fades in, fades out (and then
// removes itself, or stays at alpha 0 for an effect that fades it back),
// and glides to a target position with eased steps.
class Background : public BoardObject {
public:
    enum FadeState { FadeNone = 0, FadeIn = 1, FadeOut = 2, FadeOutKept = 3 };

    Background();
    ~Background() override;

    // Starts a move to (targetX, targetY) over frames updates. Mode 1 starts
    // slowly, mode 2 ends slowly, anything else is linear. Frames 0 jumps to
    // the target on the next update; frames below 0 only store the target.
    void MoveTo(int32_t targetX, int32_t targetY, int32_t mode, int32_t frames);
    // The fade, then one move step.
    void Update() override;

    int32_t fadeState = FadeNone;
    // Alpha change per frame while fading.
    int32_t fadeStep = 0;
    // -1 when no move is running.
    int32_t moveStepsLeft = -1;
    float moveTargetX = 0.0f;
    float moveTargetY = 0.0f;

private:
    Utility::IncrementCalculator m_moveX;
    Utility::IncrementCalculator m_moveY;
};

} // namespace Objects
