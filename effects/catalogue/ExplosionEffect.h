#pragma once

#include "effects/catalogue/LayerCopyEffect.h"
#include "objects/BoardObject.h"
#include "objects/ObjectRef.h"

namespace Effects {

// A burst of light over a layer's pictures: additive copies shifted 1 to 8
// pixels to the right rise to alpha 100, the last picture of the layer jolts
// for 14 updates, and the copies fade out; it ends by itself.
//
// The jolt moves the picture's offsets, never its position, and each update
// takes off the jolt it added before: the picture is back where it was when
// the jolt ends, or when the effect goes early.
class ExplosionEffect : public LayerCopyEffect {
public:
    static constexpr const char* RegisteredName = "爆発";
    static constexpr Offsets CopyOffsets = {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}};
    static constexpr int32_t JoltEnd = 15;

    ~ExplosionEffect() override { ExplosionEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    // The picture's offsets without the jolt.
    void RestPicture(const Objects::Object& picture, PictureRest& rest) const override;

    // The picture it jolts while the scene still holds it; null otherwise.
    Objects::BoardObject* GetTarget() const;

private:
    // Takes off the jolt added before and adds (dx, dy).
    void Jolt(float dx, float dy);

    Objects::ObjectRef<Objects::BoardObject> m_target;
    float m_joltX = 0.0f;
    float m_joltY = 0.0f;
};

} // namespace Effects
