/*
 * Runs two AttackSlashEffect instances as sub-effects from one anchor, with the second gated by
 * clock time since Initialize. Initialize configures and starts both. Update and Draw always
 * forward to the first, and to the second only once the delay has passed. Finalize and IsFinished
 * cover both, so the effect ends only when both strikes have.
 */
#include "effects/catalogue/DoubleAttackSlashEffect.h"

#include "platform/Clock.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerDoubleAttackSlash(DoubleAttackSlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, DoubleAttackSlashEffect>);

} // namespace

void DoubleAttackSlashEffect::Initialize()
{
    // The strikes are never placed or named; they share this effect's anchor.
    m_strikes[0].SetArgument("50");
    m_strikes[0].SetPosition(GetPosition());
    m_strikes[0].Initialize();
    m_strikes[1].SetArgument("130");
    m_strikes[1].SetPosition(GetPosition());
    m_strikes[1].Initialize();
    // Read after both strikes are initialised, so the delay counts from the end of setup.
    m_startTime = Platform::TimeGetTime();
}

void DoubleAttackSlashEffect::Finalize()
{
    m_strikes[0].Finalize();
    m_strikes[1].Finalize();
    Effect::Finalize();
}

bool DoubleAttackSlashEffect::SecondStrikeDue() const
{
    // Unsigned difference: right across the clock's wrap.
    return Platform::TimeGetTime() - m_startTime > SecondStrikeDelayMs;
}

void DoubleAttackSlashEffect::Update()
{
    m_strikes[0].Update();
    if (SecondStrikeDue())
        m_strikes[1].Update();
}

void DoubleAttackSlashEffect::Draw()
{
    m_strikes[0].Draw();
    if (SecondStrikeDue())
        m_strikes[1].Draw();
}

bool DoubleAttackSlashEffect::IsFinished() const
{
    return m_strikes[0].IsFinished() && m_strikes[1].IsFinished();
}

} // namespace Effects
