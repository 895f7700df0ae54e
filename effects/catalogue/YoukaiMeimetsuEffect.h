#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// Two full pictures flickering against each other: their alphas swing
// between 55 and 255 in opposite phase with a period of 360 updates. It stays
// until the script clears it; argument and position are not read.
class YoukaiMeimetsuEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "妖怪明滅";
    static constexpr int Layer = 16;

    ~YoukaiMeimetsuEffect() override { YoukaiMeimetsuEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return Layer; }

    // trunc(sin(degrees × 0.017453292) × 100 + 155), angle and sine in single
    // precision.
    static int32_t FlickerAlpha(int64_t degrees);

    Drawing::OwnedBoard front; // A, "zawa_front.png"
    Drawing::OwnedBoard back;  // B, "zawa_back.png"
    int64_t counter = 0;

private:
    void Place() const;
};

} // namespace Effects
