#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// One figure of the line-up.
struct SilhouetteFigure {
    enum State { FadingIn = 1, Holding = 4, Resting = 5 };

    Drawing::OwnedBoard board;
    int32_t x = 0;
    int32_t y = 0;
    float scale = 1.0f;
    float alpha = 0.0f;
    int32_t hold = 0;
    int32_t state = Resting;
};

// Three silhouettes of one kind of figure on the bottom edge of the screen:
// the left one fades in, then the right, then the centre, and they stay until
// the script clears the effect. The argument names the kind.
class SilhouetteEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "シルエット";
    static constexpr int Layer = 16;
    static constexpr int HoldUpdates = 30;

    ~SilhouetteEffect() override { SilhouetteEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return Layer; }
    // Brought back by a load, the three stand at once.
    void SkipRunUp() override;

    // Null while nothing is built (an empty argument).
    std::unique_ptr<SilhouetteFigure> left;
    std::unique_ptr<SilhouetteFigure> centre;
    std::unique_ptr<SilhouetteFigure> right;
    int32_t kind = 0;
};

} // namespace Effects
