#pragma once

#include <cstdint>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// An evil aura: two pictures cut into 5-pixel strips that sway sideways in a
// wave running down them, the first at the left, the second at the right. It
// stays until the script clears it.
class YoukiEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "妖気";
    static constexpr int Layer = 16;
    static constexpr int RowHeight = 5;
    static constexpr int32_t LeftX = -100;
    static constexpr int32_t RightX = 512;

    ~YoukiEffect() override { YoukiEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override { Wave(); }
    void Draw() override;
    bool IsFinished() const override { return left.empty(); }
    int GetLayer() const override { return Layer; }

    // The sideways shift of a row at a phase: trunc(10 × sin(phase / 30)).
    static int32_t Shift(int64_t phase);

    // One strip per row of the first picture; the right list has a strip for
    // each of those rows that lies inside the second picture.
    std::vector<Drawing::OwnedBoard> left;
    std::vector<Drawing::OwnedBoard> right;
    std::vector<int64_t> phases;
    Drawing::OwnedBoard pictureA; // hold the textures; never drawn
    Drawing::OwnedBoard pictureB;

private:
    void Wave();
};

} // namespace Effects
