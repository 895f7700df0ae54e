#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "effects/catalogue/ShakeTables.h"
#include "effects/catalogue/ShakeTarget.h"

namespace Effects {

// What the picture shakes share: one picture of the scene, found by the
// effect's position, moved from its base by one offset an update for a fixed
// number of moves and then put back. The shakes draw nothing and sit on
// layer 0, so they move the picture before any other layer updates.
//
// A picture that leaves the scene while it is shaken is not written again:
// the shake is over. Finalize puts a picture still there back, so a shake
// cleared midway leaves no picture displaced.
class PictureShakeEffect : public Effect {
public:
    // How a shake finds its picture and where the picture goes back to.
    struct Manner {
        ShakeTarget::Rule rule;
        // A background or event picture goes back to (0, 0), not its base.
        bool backgroundsToOrigin = false;
        // Looked for in the owning scene (nothing without one), not in the
        // scene manager's current scene.
        bool owningScene = false;
    };

    ~PictureShakeEffect() override { PictureShakeEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}
    bool IsFinished() const override;
    int GetLayer() const override { return 0; }
    // The point Finalize puts the picture back to.
    void RestPicture(const Objects::Object& picture, PictureRest& rest) const override
    {
        m_target.RestingPoint(picture, m_manner.backgroundsToOrigin, rest.x, rest.y);
    }

    const ShakeTarget& GetTarget() const { return m_target; }
    int32_t GetStep() const { return m_step; }
    bool IsGone() const { return m_gone; }

protected:
    explicit PictureShakeEffect(const Manner& manner) : m_manner(manner) {}

    virtual int32_t MoveCount() const = 0;
    virtual ShakeOffset OffsetAt(int32_t step) const = 0;

    ShakeTarget m_target;
    Manner m_manner;
    int32_t m_step = 0;
    bool m_gone = false;
};

} // namespace Effects
