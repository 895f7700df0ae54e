#pragma once

#include "effects/catalogue/RisingSmokeEffect.h"

namespace Effects {

// Steam rising over the scene.
class YugeEffect : public RisingSmokeEffect {
public:
    static constexpr const char* RegisteredName = "湯気";

    YugeEffect() : RisingSmokeEffect("Effect/湯気/", "yuge01.png", "yuge02.png") {}
};

} // namespace Effects
