#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "effects/catalogue/AttackSlashEffect.h"

namespace Effects {

// Two slashes from one anchor, at 50 and then 130 degrees. The second starts
// by the clock, in the first update or draw more than 250 ms after the
// effect started, not after a number of updates: with slow frames it may
// start after the first has ended, with fast ones they overlap.
class DoubleAttackSlashEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "二連斬撃";
    static constexpr uint32_t SecondStrikeDelayMs = 250;

    ~DoubleAttackSlashEffect() override { DoubleAttackSlashEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override;
    int GetLayer() const override { return SpriteEffect::Layer; }

    const AttackSlashEffect& GetStrike(int i) const { return m_strikes[i != 0 ? 1 : 0]; }

private:
    bool SecondStrikeDue() const;

    AttackSlashEffect m_strikes[2];
    uint32_t m_startTime = 0;
};

} // namespace Effects
