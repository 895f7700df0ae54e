#pragma once

#include <cstdint>

#include "effects/catalogue/ParticleFlockEffect.h"

namespace Effects {

// A hit: the "attack_w" strip played once at double size, centred on the
// character's place (the layer the position names) at y 256; done when the
// strip has played through, as long as its frame table says.
class AttackEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "攻撃ヒット殴る";
    static constexpr const char* Animation = "attack_w";
    enum ParticleState { Playing = 0, Done = 3 };

    ~AttackEffect() override { ParticleFlock::Finalize(); }

    void Initialize() override;
    void Update() override;
    bool IsFinished() const override { return AllInState(Done); }
};

} // namespace Effects
