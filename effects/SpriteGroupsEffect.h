#pragma once

#include <memory>
#include <vector>

#include "effects/Effect.h"
#include "effects/SpriteAnimationGroup.h"

namespace Effects {

// An effect made of several sprite animation groups on the upper effect
// layer ("エフェクト上"), each with its own velocity and fade: updated and
// drawn in creation order, so later groups lie over earlier ones. It finishes
// when every frame of every group has ended (at once without groups) and
// gives every board back in Finalize.
class SpriteGroupsEffect : public Effect {
public:
    static constexpr int Layer = 16;

    ~SpriteGroupsEffect() override { SpriteGroupsEffect::Finalize(); }

    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override;
    int GetLayer() const override { return Layer; }

    const std::vector<std::unique_ptr<SpriteAnimationGroup>>& GetGroups() const { return m_groups; }

protected:
    // Appends a new group (reset, then given these fields); frames are added
    // to it afterwards, so the mirroring applies to them.
    SpriteAnimationGroup& AddGroup(int32_t blendMode, float velocityX, float velocityY, float alphaStep = 0.0f,
                                   bool mirrorHorizontally = false);
    // Gives every group's boards back and forgets the groups.
    void StopGroups();

private:
    std::vector<std::unique_ptr<SpriteAnimationGroup>> m_groups;
};

} // namespace Effects
