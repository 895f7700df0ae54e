#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A transformation flash centred on the default x of the layer the position
// names (0 for none) at y 350: the first picture flashes in and swells, the
// second follows from the 32nd update, and the effect ends on update 108.
class TransformEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "変身";
    static constexpr int Layer = 16;
    static constexpr int32_t CentreY = 350;
    static constexpr int32_t SecondFrom = 30; // board 2 runs once the counter passes it

    ~TransformEffect() override { TransformEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return finished != 0; }
    int GetLayer() const override { return Layer; }

    Drawing::OwnedBoard board1;
    Drawing::OwnedBoard board2;
    int32_t finished = 0;
    int32_t counter = 0;
    float scale1 = 1.0f;
    float scale2 = 1.0f;
    float alpha1 = 0.0f;
    float alpha2 = 0.0f;
    int32_t rising1 = 1;
    int32_t rising2 = 1;
};

} // namespace Effects
