#pragma once

#include "effects/catalogue/RisingSmokeEffect.h"

namespace Effects {

// Black smoke rising over the scene.
class KokuenEffect : public RisingSmokeEffect {
public:
    static constexpr const char* RegisteredName = "黒煙";

    KokuenEffect() : RisingSmokeEffect("Effect/黒煙/", "kyuge01.png", "kyuge02.png") {}
};

} // namespace Effects
