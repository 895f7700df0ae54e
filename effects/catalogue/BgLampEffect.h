#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// The lamps of a background, read from the game database's `andon` table by
// the background's name (the argument): tinted additive pictures, steady or
// flickering by one of three rhythms, behind the characters until cleared.
class BgLampEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "背景行灯";
    // A lamp picture at this size is drawn at its natural size.
    static constexpr float NaturalSize = 280.0f;
    static constexpr int ColumnCount = 12;

    enum LampPhase { Dimming = 0, Brightening = 1, Steady = 2 };

    struct Flicker {
        int32_t step;
        int32_t low;
        int32_t high;
    };
    static constexpr Flicker LampFlickerTable[3] = {{4, 50, 255}, {2, 50, 200}, {8, 100, 150}};

    // One row of the table, read by column position.
    struct AndonRow {
        int32_t picture = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t size = 0;
        int32_t reserved = 0;
        int32_t flicker = 0;
        int32_t flickerKind = 0;
        uint32_t colour = 0;
    };

    struct Lamp {
        Drawing::OwnedBoard board;
        int32_t flickerKind = 0;
        int32_t phase = Steady;
        int32_t alpha = 255;
    };

    ~BgLampEffect() override { BgLampEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 2; }

    // The rows of a background in result order. False when the statement
    // cannot be made or the table has fewer than twelve columns (no row is
    // then given); true also for no row. Colour columns are clamped to
    // 0..255 (`clamped` tells whether one was out of range).
    static bool QueryAndon(const std::string& name, std::vector<AndonRow>& rows, bool* clamped = nullptr);

    std::vector<std::unique_ptr<Lamp>> lamps;
};

} // namespace Effects
