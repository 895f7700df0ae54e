#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"
#include "util/TransitionCalculator.h"

namespace Effects {

// "トランジション": wipes a picture in ("Show") or out ("Hide") at the
// top-left of the screen, pixel by pixel in the order of a grey rule
// picture. Argument "picture;rule;speed;threshold;Show|Hide". Finished once
// a step changes nothing; the picture goes with the effect.
class TransitionEffect final : public Effect {
public:
    static constexpr const char* RegisteredName = "トランジション";
    static constexpr const char* Folder = "Effect/トランジション/";

    TransitionEffect();
    ~TransitionEffect() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return finished != 0; }
    int GetLayer() const override { return 16; }

    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }

    int32_t finished = 0;

private:
    Drawing::OwnedBoard m_board;
    Utility::TransitionCalculator m_calculator;
};

} // namespace Effects
