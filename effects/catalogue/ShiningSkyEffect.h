#pragma once

#include <array>
#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A glowing sky: three pictures light up in turn, the upper two darken
// again, and the cycle repeats with the first left lit, until cleared.
class ShiningSkyEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "空光る";
    static constexpr int PictureCount = 3;

    ~ShiningSkyEffect() override { ShiningSkyEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 16; }

    std::array<Drawing::OwnedBoard, PictureCount> boards;
    // Kept here and written to the boards.
    std::array<int32_t, PictureCount> alphas{};
    bool rising = true;
    int32_t index = 0;
};

} // namespace Effects
