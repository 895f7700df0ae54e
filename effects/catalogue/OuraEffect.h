#pragma once

#include <cstdint>

#include "effects/catalogue/ParticleFlockEffect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// An aura flaring up behind a character: the additive "aura" animation
// rises, holds and fades once, and with "暗転" a black board dims the
// background to half meanwhile. It then stays, unseen, until cleared.
class OuraEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "オーラ";
    static constexpr const char* Animation = "aura";
    static constexpr const char* Darkened = "暗転";
    static constexpr uint32_t AuraColour = 0xCC222244u;
    enum AuraState { AuraRising = 0, AuraHolding = 1, AuraFading = 2, AuraGone = 3 };
    enum AuraDarkPhase { Darkening = 0, Holding = 1, Brightening = 2 };

    ~OuraEffect() override { OuraEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetLayer() const override { return 2; }
    // Once the flare and the dimming are over it shows nothing: a save then
    // leaves it out rather than bring the flare back at every load.
    bool IsEnding() const override;
    // The flare is a moment, not a state: brought back by a load it is
    // already spent.
    void SkipRunUp() override;

    int32_t darkened = 0;
    Drawing::OwnedBoard darkBoard;
    // Kept here and written to the dark board.
    int32_t darkAlpha = 0;
    int32_t darkPhase = Darkening;
    int32_t hold = 0;

private:
    void UpdateDark();
};

} // namespace Effects
