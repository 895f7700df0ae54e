/*
 * Declares the black smoke as a RisingSmokeEffect given its own folder and two picture names, one
 * still and one rising.
 */
#pragma once

#include "effects/catalogue/RisingSmokeEffect.h"

namespace Effects {

// Black smoke rising over the scene.
class KokuenEffect : public RisingSmokeEffect {
public:
    static constexpr const char* RegisteredName = "黒煙";

    static constexpr const char* Folder = "Effect/黒煙/";
    static constexpr const char* Still = "kyuge01.png";
    static constexpr const char* Rising = "kyuge02.png";

    KokuenEffect() : RisingSmokeEffect(Folder, Still, Rising) {}
};

} // namespace Effects
