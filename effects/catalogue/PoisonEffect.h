#pragma once

#include "effects/catalogue/FlashEffect.h"

namespace Effects {

// The poison picture, opaque from the start, fades away by 10 an update
// over everything; done on the 27th update.
class PoisonEffect : public FlashEffect {
public:
    static constexpr const char* RegisteredName = "毒";
    static constexpr const char* Picture = "Effect/毒/poison.png";

    PoisonEffect() : FlashEffect(10) {}

    void Initialize() override;
    int GetLayer() const override { return 24; }
};

} // namespace Effects
