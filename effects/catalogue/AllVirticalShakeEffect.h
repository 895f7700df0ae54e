#pragma once

#include "effects/catalogue/LayerSwaysEffect.h"
#include "effects/catalogue/VirticalShakeEffect.h"

namespace Effects {

// "個別縦揺れ" on every shaken layer of the owning scene: the whole screen
// sways up and down, "slow" or "fast".
class AllVirticalShakeEffect : public LayerSwaysEffect<VirticalShakeEffect> {
public:
    static constexpr const char* RegisteredName = "縦揺れ";
};

} // namespace Effects
