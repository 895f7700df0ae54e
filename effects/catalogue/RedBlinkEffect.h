#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A red picture over the screen blinks to half strength and back, rests
// for 10 updates and blinks again, under the message window, until cleared.
class RedBlinkEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "赤く点滅";
    static constexpr const char* Picture = "Effect/赤く点滅/effect_red.png";
    enum Phase { Rising = 0, Falling = 1, Resting = 2 };

    ~RedBlinkEffect() override { RedBlinkEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override { board.Draw(); }
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 19; }

    Drawing::OwnedBoard board;
    // Kept here and written to the board truncated.
    float alpha = 0.0f;
    int32_t rest = 0;
    int32_t phase = Rising;
};

} // namespace Effects
