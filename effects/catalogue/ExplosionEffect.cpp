/*
 * Copies a layer additively, shakes the picture the copy returns while the copies are at full
 * strength, then fades them. Update steps the phases Rising, Holding, Falling and Done. Jolt keeps
 * the shake as a difference on the target's offsets, and RestPicture subtracts it, so a picture's
 * resting offsets never include the shake.
 */
#include "effects/catalogue/ExplosionEffect.h"

#include "graphics/TextureBoard.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerExplosion(ExplosionEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ExplosionEffect>);

} // namespace

void ExplosionEffect::Initialize()
{
    if (GetOwningScene() == nullptr)
        return;
    layer = ResolveLayer();
    // The copy's result becomes the jolt target; it is held by reference, so GetTarget turns null
    // once the scene no longer holds it.
    m_target = Objects::ObjectRef<Objects::BoardObject>(
        CopyLayer(CopyOffsets, Drawing::TextureBoard::BlendAdd, false));
    phase = Rising;
}

Objects::BoardObject* ExplosionEffect::GetTarget() const
{
    return m_target.Get(SceneObjects());
}

void ExplosionEffect::Jolt(float dx, float dy)
{
    if (Objects::BoardObject* target = GetTarget()) {
        // For example, jolts of (3, -2) and then (-1, 4) move the offsets by (3, -2) and then (-4,
        // 6), so the net shift is (-1, 4).
        target->offsetX += dx - m_joltX;
        target->offsetY += dy - m_joltY;
    }
    m_joltX = dx;
    // Recorded even without a target, so the next call still takes off the right amount.
    m_joltY = dy;
}

void ExplosionEffect::RestPicture(const Objects::Object& picture, PictureRest& rest) const
{
    if (GetTarget() != &picture)
        return;
    rest.offsetX -= m_joltX;
    rest.offsetY -= m_joltY;
}

void ExplosionEffect::Finalize()
{
    // Gone early, mid-jolt: the picture goes back where it was.
    if (m_joltX != 0.0f || m_joltY != 0.0f)
        Jolt(0.0f, 0.0f);
    m_target.Reset();
    LayerCopyEffect::Finalize();
}

void ExplosionEffect::Update()
{
    switch (phase) {
    case Rising:
        Rise(5, 100);
        break;
    case Holding:
        ++counter;
        // The update that reaches 15 only switches phase, so the last jolt stays in place until
        // Fall reports the end.
        if (counter == JoltEnd) {
            phase = Falling;
        } else {
            // The draws are made whether or not the picture is still there.
            const int32_t ty = Utility::RandomBelow(11) - 5;
            const int32_t tx = Utility::RandomBelow(11) - 5;
            Jolt(static_cast<float>(tx), static_cast<float>(ty));
        }
        break;
    case Falling:
        // The counter went on from the jolt's 15, so this starts at 68.
        if (Fall(2, 100))
            Jolt(0.0f, 0.0f);
        break;
    case Done:
        done = true;
        break;
    default:
        break;
    }
}

} // namespace Effects
