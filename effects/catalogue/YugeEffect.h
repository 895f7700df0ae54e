/*
 * A RisingSmokeEffect whose only additions are its registered name and the folder, still and
 * rising picture files it hands to the base constructor.
 */
#pragma once

#include "effects/catalogue/RisingSmokeEffect.h"

namespace Effects {

// Steam rising over the scene.
class YugeEffect : public RisingSmokeEffect {
public:
    static constexpr const char* RegisteredName = "湯気";

    static constexpr const char* Folder = "Effect/湯気/";
    static constexpr const char* Still = "yuge01.png";
    static constexpr const char* Rising = "yuge02.png";

    YugeEffect() : RisingSmokeEffect(Folder, Still, Rising) {}
};

} // namespace Effects
