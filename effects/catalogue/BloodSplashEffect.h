#pragma once

#include "effects/SpriteEffect.h"

namespace Effects {

// A spray of blood in one of four directions ("縦右", "縦左", "横右", "横左")
// or turned by degrees.
class BloodSplashEffect : public SpriteEffect {
public:
    static constexpr const char* RegisteredName = "血しぶき";
    void Initialize() override;
};

} // namespace Effects
