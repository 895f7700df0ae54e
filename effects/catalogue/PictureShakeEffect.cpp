/*
 * Initialize finds the target by position and rule, each Update applies OffsetAt for the current
 * step until MoveCount moves are done, and Finalize puts the picture back.
 */
#include "effects/catalogue/PictureShakeEffect.h"

namespace Effects {

void PictureShakeEffect::Initialize()
{
    m_step = 0;
    m_gone = false;
    // A shake that needs its owning scene finds nothing without one, so it finishes at once.
    if (m_manner.owningScene && GetOwningScene() == nullptr)
        return;
    m_target.Find(m_manner.owningScene ? GetOwningScene() : nullptr, GetPosition(), m_manner.rule);
}

void PictureShakeEffect::Update()
{
    if (!m_target.HasTarget() || m_gone || m_step >= MoveCount())
        return;
    const ShakeOffset offset = OffsetAt(m_step);
    if (!m_target.MoveBy(offset.dx, offset.dy)) {
        m_gone = true;
        return;
    }
    ++m_step;
}

bool PictureShakeEffect::IsFinished() const { return !m_target.HasTarget() || m_gone || m_step >= MoveCount(); }

void PictureShakeEffect::Finalize()
{
    m_target.Restore(m_manner.backgroundsToOrigin);
    m_target.Forget();
    Effect::Finalize();
}

} // namespace Effects
