#pragma once

#include <array>
#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// Speed lines to the centre: three full-screen pictures shown in turn for
// 4 updates each, over the backgrounds and under everything else, until
// cleared.
class CenterLineEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "集中線";
    static constexpr int32_t ShownAlpha = 192;
    static constexpr int PictureCount = 3;

    ~CenterLineEffect() override { CenterLineEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 0; }

    std::array<Drawing::OwnedBoard, PictureCount> boards;
    int32_t count = 0;
};

} // namespace Effects
