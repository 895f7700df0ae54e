#pragma once

#include <cstdint>

#include "effects/SpriteAnimationGroup.h"
#include "effects/catalogue/ParticleFlockEffect.h"

namespace Effects {

// A fairy vanishing at a layer's point: an additive flash of three fairy
// pictures that swell and fade, then ten little stars that each wait a
// random while, play their animation once and fall until they pass y 256.
// It ends when every star is gone; the argument is not used.
class FairyOutEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "妖精退場";
    static constexpr const char* Folder = "Effect/妖精退場/";
    static constexpr const char* StarAnimation = "hoshi_white01";
    static constexpr int StarCount = 10;
    // A falling star's board stands this far left of and above its point.
    static constexpr int32_t StarHalf = 32;
    static constexpr int32_t StarFloor = 256;
    // The dim tint of the additive stars 5..9; its alpha byte is not used.
    static constexpr uint32_t DimStar = 0xFF333333u;

    enum StarState { Waiting = 0, Falling = 1, Gone = 3 };

    ~FairyOutEffect() override { FairyOutEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override;

    const SpriteAnimationGroup& GetFlash() const { return m_flash; }

private:
    void UpdateStar(Objects::StopMotionAnimation& star) const;

    SpriteAnimationGroup m_flash;
};

} // namespace Effects
