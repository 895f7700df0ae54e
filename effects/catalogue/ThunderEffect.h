#pragma once

#include <array>
#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// Lightning: four pictures, each flashing up in 30 updates and dying away
// over 90, one after another every 180 updates, until cleared. A flash
// leaves its picture faintly lit (alpha 8) until its next one.
class ThunderEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "雷";
    static constexpr int PictureCount = 4;

    struct ThunderBoard {
        virtual ~ThunderBoard() = default;
        Drawing::OwnedBoard board;
        // Grows for as long as the effect lives.
        int64_t count = 0;
    };

    ~ThunderEffect() override { ThunderEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 16; }

    // The alpha of a flash at its phase (0..179) in its 180-update cycle.
    static int32_t FlashAlpha(int32_t phase);

    std::array<ThunderBoard, PictureCount> records;
};

} // namespace Effects
