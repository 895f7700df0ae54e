#pragma once

#include "effects/EffectKeyframeTable.h"

namespace Effects {

// Three sword-clash bursts, left, right and centre; it ends on its 75th
// update.
class SwordEffect : public KeyframeEffect {
public:
    static constexpr const char* RegisteredName = "剣戟";
    static constexpr int32_t ShownAlpha = 128;

    SwordEffect();
    static const EffectKeyframeTable& Table();
};

} // namespace Effects
