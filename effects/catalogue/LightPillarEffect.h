#pragma once

#include <array>
#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A pillar of light: thirteen pictures, one per frame, then the last held
// until the script clears the effect. Argument and position are not read.
// All thirteen are decoded when the effect starts, so its frames only draw.
class LightPillarEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "光の柱";
    static constexpr int Layer = 16;
    static constexpr int32_t PictureCount = 13;

    ~LightPillarEffect() override { LightPillarEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override { Shown().Draw(); }
    bool IsFinished() const override { return finished != 0; }
    int GetLayer() const override { return Layer; }
    // Brought back by a load, it shows the picture it holds at once.
    void SkipRunUp() override;

    // The picture of this frame (empty when its file is missing).
    const Drawing::OwnedBoard& Shown() const { return pictures[static_cast<size_t>(nextPicture > 0 ? nextPicture - 1 : 0)]; }

    std::array<Drawing::OwnedBoard, PictureCount> pictures;
    int32_t finished = 0;
    int32_t nextPicture = 0;
};

} // namespace Effects
