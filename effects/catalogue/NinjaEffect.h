#pragma once

#include "effects/SpriteEffect.h"

namespace Effects {

// A ninja dropping in from the top ("出現", the default) or leaping out
// upwards, upside down ("退場"), fading as it goes.
class NinjaEffect : public SpriteEffect {
public:
    static constexpr const char* RegisteredName = "忍者";
    void Initialize() override;
};

} // namespace Effects
