/*
 * A rising-smoke effect that differs only in its folder and two picture names; the constructor
 * hands them to RisingSmokeEffect, which supplies all behaviour.
 */
#pragma once

#include "effects/catalogue/RisingSmokeEffect.h"

namespace Effects {

// Dust rising over the scene.
class CloudDustEffect : public RisingSmokeEffect {
public:
    static constexpr const char* RegisteredName = "土煙";

    static constexpr const char* Folder = "Effect/土煙/";
    static constexpr const char* Still = "tyuge01.png";
    static constexpr const char* Rising = "tyuge02.png";

    CloudDustEffect() : RisingSmokeEffect(Folder, Still, Rising) {}
};

} // namespace Effects
