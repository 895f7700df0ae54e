#pragma once

#include "effects/SpriteEffect.h"

namespace Effects {

// An electric discharge at a layer's default point: 21 pictures back to
// back, three updates each.
class ThunderForPositionEffect : public SpriteEffect {
public:
    static constexpr const char* RegisteredName = "電撃";
    static constexpr int PictureCount = 21;
    void Initialize() override;
};

} // namespace Effects
