#pragma once

#include "effects/Effect.h"
#include "effects/ExchangeEffect.h"

namespace Testing {

// A scene transition of the tests: it covers the screen for CoverFrames
// updates, then lets the scenario go on (phase 1) and uncovers over as many
// again before it finishes. The demo's game database lists its name as a
// transition that a skip leaves out.
class TestTransition : public Effects::ExchangeEffect {
public:
    static constexpr const char* RegisteredName = "デモ場面転換";
    static constexpr int CoverFrames = 5;

    void Initialize() override { phase = 0; }
    void Update() override
    {
        ++updates;
        if (updates == CoverFrames) {
            phase = 1;
            ReleaseScenario();
            ReleaseInputLock();
        } else if (updates == 2 * CoverFrames) {
            finished = 1;
        }
    }
    void Draw() override {}

    int updates = 0;
};

// A plain effect on the layer its position names, until cleared.
class TestGlow : public Effects::Effect {
public:
    static constexpr const char* RegisteredName = "テスト光";

    void Initialize() override {}
    void Update() override { ++updates; }
    void Draw() override {}
    bool IsFinished() const override { return false; }
    int GetLayer() const override;

    int updates = 0;
};

} // namespace Testing
