#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "effects/catalogue/ShakeTarget.h"

namespace Effects {

// A picture drifting endlessly around its layer's default point, 15 pixels
// across and 7 up and down. It takes the last candidate of the layer and,
// while it has none (not yet shown, or gone from the scene), looks again at
// every update. Cleared, it puts the picture back on the layer's point.
class FloatingEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "浮遊";
    static constexpr int32_t AmplitudeX = 15;
    static constexpr int32_t AmplitudeY = 7;

    ~FloatingEffect() override { FloatingEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 0; }
    // The layer's point, where clearing the drift puts the picture.
    void RestPicture(const Objects::Object& picture, PictureRest& rest) const override
    {
        m_target.RestingPoint(picture, false, rest.x, rest.y);
    }

    // The drift at a step: (trunc(15 sin(step / 40)), trunc(7 sin(step / 17)))
    // added to the base before truncation.
    static float DriftX(int64_t step);
    static float DriftY(int64_t step);

    const ShakeTarget& GetTarget() const { return m_target; }
    int64_t GetStep() const { return m_step; }

private:
    void Look();

    ShakeTarget m_target;
    int64_t m_step = 0;
};

} // namespace Effects
