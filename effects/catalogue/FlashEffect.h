#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A single overlay whose alpha climbs by a step to 255 and falls back to 0,
// then the effect is done. The alpha is kept here and written to the board
// when there is one, so a missing picture never changes when it ends.
class FlashEffect : public Effect {
public:
    enum FlashPhase { Rising = 0, Falling = 1, Done = 2 };

    explicit FlashEffect(int32_t step) : step(step) {}
    ~FlashEffect() override { FlashEffect::Finalize(); }

    void Finalize() override;
    void Update() override;
    void Draw() override { board.Draw(); }
    bool IsFinished() const override { return phase == Done; }

    Drawing::OwnedBoard board;
    int32_t phase = Rising;
    int32_t alpha = 0;
    const int32_t step;
};

} // namespace Effects
