#pragma once

#include "effects/catalogue/HorizontalShakeEffect.h"
#include "effects/catalogue/LayerSwaysEffect.h"

namespace Effects {

// "個別横揺れ" on every shaken layer of the owning scene: the whole screen
// sways sideways, "slow" or "fast".
class AllHorizontalShakeEffect : public LayerSwaysEffect<HorizontalShakeEffect> {
public:
    static constexpr const char* RegisteredName = "横揺れ";
};

} // namespace Effects
