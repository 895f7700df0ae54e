#pragma once

#include "effects/catalogue/StrikeEffect.h"

namespace Effects {

// A blade flash across the screen: half a turn for "右", upright for "左".
class AttackFlashEffect : public StrikeEffect {
public:
    static constexpr const char* RegisteredName = "一閃";
    void Initialize() override;
};

} // namespace Effects
