#pragma once

#include <cstdint>

#include "effects/catalogue/ParticleFlockEffect.h"

namespace Effects {

// Sparkles spray up from a character's place (the layer the position
// names) and fall back, with a chime; done after 61 updates. An empty
// position makes nothing and ends at once.
class CharaUpEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "キャラ上昇";
    static constexpr const char* Animation = "LoveUp01";
    static constexpr const char* SoundName = "S_se_007b";
    static constexpr int ParticleCount = 20;
    static constexpr int32_t HalfSize = 32;
    enum ParticleState { Moving = 0, Dead = 3 };

    ~CharaUpEffect() override { ParticleFlock::Finalize(); }

    void Initialize() override;
    void Update() override;
    bool IsFinished() const override { return AllInState(Dead); }

    // Loads and plays the chime once; a missing sound is silence.
    static void PlayChime();
};

} // namespace Effects
