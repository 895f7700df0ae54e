#pragma once

#include "effects/SpriteEffect.h"

namespace Effects {

// A sword stroke that fades in, holds and fades out; "左" shows it upside
// down, anything else upright.
class SlashEffect : public SpriteEffect {
public:
    static constexpr const char* RegisteredName = "刀";
    void Initialize() override;
};

} // namespace Effects
