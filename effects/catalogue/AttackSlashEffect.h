#pragma once

#include "effects/catalogue/StrikeEffect.h"

namespace Effects {

// A slash: 130 degrees for "右", 50 for "左".
class AttackSlashEffect : public StrikeEffect {
public:
    static constexpr const char* RegisteredName = "斬撃";
    void Initialize() override;
};

} // namespace Effects
