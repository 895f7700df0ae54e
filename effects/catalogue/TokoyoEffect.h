#pragma once

#include <cstdint>

#include "effects/catalogue/ParticleFlockEffect.h"

namespace Effects {

// Lights of the otherworld: twenty sparkles appear at random times low on
// the screen and drift up and to the right; one that leaves the top edge is
// reborn lower down 60 updates later. Never ends by itself.
class TokoyoEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "常世";
    // Three names are drawn from; all three are the same animation.
    static constexpr const char* Animations[3] = {"LoveUp02", "LoveUp02", "LoveUp02"};
    static constexpr int ParticleCount = 20;
    static constexpr int32_t HalfSize = 32;
    enum ParticleState { Waiting = 0, Drifting = 2 };

    ~TokoyoEffect() override { ParticleFlock::Finalize(); }

    void Initialize() override;
    void Update() override;
};

} // namespace Effects
