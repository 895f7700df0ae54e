#pragma once

#include "effects/catalogue/RisingSmokeEffect.h"

namespace Effects {

// Dust rising over the scene.
class CloudDustEffect : public RisingSmokeEffect {
public:
    static constexpr const char* RegisteredName = "土煙";

    CloudDustEffect() : RisingSmokeEffect("Effect/土煙/", "tyuge01.png", "tyuge02.png") {}
};

} // namespace Effects
