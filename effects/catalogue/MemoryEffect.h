#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// The recollection frame: the middle of a base picture, greatly enlarged, at
// half strength (none for "夢"), under a frame whose alpha swings slowly
// between 255 and 64, until cleared.
class MemoryEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "回想";
    static constexpr const char* Dream = "夢";
    static constexpr const char* BasePicture = "Effect/回想/Kaisou_base.png";
    static constexpr const char* FramePicture = "Effect/回想/Kaisou_waku.png";
    enum PulsePhase { Rising = 0, Falling = 1 };

    ~MemoryEffect() override { MemoryEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 19; }

    Drawing::OwnedBoard baseBoard;
    Drawing::OwnedBoard frameBoard;
    int32_t baseAlpha = 0;
    // Kept here and written to the frame board truncated.
    float frameAlpha = 0.0f;
    int32_t pulsePhase = Rising;
};

} // namespace Effects
