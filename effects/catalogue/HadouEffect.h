#pragma once

#include <cstdint>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// Shock waves: every `interval` milliseconds a wave picture appears at the
// screen centre and swells by the speed until it covers three halves of the
// screen each way; done once `repeat` waves were made and all have gone.
// The argument is "interval;speed;repeat".
class HadouEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "波動";
    static constexpr int WaveSize = 100;

    ~HadouEffect() override { HadouEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return finished != 0; }
    int GetLayer() const override { return 16; }

    // Adds the next wave, while fewer than `repeat` were made. A picture
    // that does not load still counts as a wave, so the rhythm and the end
    // stay as they would be.
    void SpawnWave();

    int32_t repeat = 0;
    int32_t interval = 0;
    uint32_t lastSpawnTime = 0;
    int32_t finished = 0;
    int32_t spawned = 0;
    float scaleStep = 0.0f;
    // Each wave's scale is its board's.
    std::vector<Drawing::OwnedBoard> waves;
};

} // namespace Effects
