#pragma once

#include "effects/EffectKeyframeTable.h"

namespace Effects {

// Four thrust-and-slash strikes at four places of the screen, about 26
// updates apart; it ends on its 91st update.
class SwordAttackEffect : public KeyframeEffect {
public:
    static constexpr const char* RegisteredName = "突き";
    static constexpr int32_t ShownAlpha = 100;

    SwordAttackEffect();
    static const EffectKeyframeTable& Table();
};

} // namespace Effects
