#pragma once

#include "effects/SpriteEffect.h"

namespace Effects {

// An iron grille that shrinks into place over the scene, jolts once and
// stays until the scenario clears it: its last frame never ends.
class IronGrilleEffect : public SpriteEffect {
public:
    static constexpr const char* RegisteredName = "鉄格子";
    void Initialize() override;
};

} // namespace Effects
