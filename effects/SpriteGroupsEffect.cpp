/*
 * Holds any number of groups, each on the heap, so the reference AddGroup returns stays valid
 * while later groups are appended. Update, Draw and IsFinished pass through the groups in creation
 * order.
 */
#include "effects/SpriteGroupsEffect.h"

namespace Effects {

SpriteAnimationGroup& SpriteGroupsEffect::AddGroup(int32_t blendMode, float velocityX, float velocityY,
                                                   float alphaStep, bool mirrorHorizontally)
{
    auto group = std::make_unique<SpriteAnimationGroup>();
    group->Reset();
    group->blendMode = blendMode;
    group->velocityX = velocityX;
    group->velocityY = velocityY;
    group->alphaStep = alphaStep;
    // Set before the caller adds frames, because Add reads the mirroring only once per frame.
    group->mirrorHorizontally = mirrorHorizontally ? 1 : 0;
    m_groups.push_back(std::move(group));
    return *m_groups.back();
}

void SpriteGroupsEffect::StopGroups()
{
    // Each group releases its boards before the list is cleared and destroys the groups.
    for (const std::unique_ptr<SpriteAnimationGroup>& group : m_groups)
        group->Stop();
    m_groups.clear();
}

void SpriteGroupsEffect::Finalize()
{
    StopGroups();
    Effect::Finalize();
}

void SpriteGroupsEffect::Update()
{
    for (const std::unique_ptr<SpriteAnimationGroup>& group : m_groups)
        group->Update();
}

void SpriteGroupsEffect::Draw()
{
    for (const std::unique_ptr<SpriteAnimationGroup>& group : m_groups)
        group->Draw();
}

bool SpriteGroupsEffect::IsFinished() const
{
    for (const std::unique_ptr<SpriteAnimationGroup>& group : m_groups)
        if (!group->IsFinished())
            return false;
    return true;
}

} // namespace Effects
