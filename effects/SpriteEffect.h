#pragma once

#include <string>
#include <string_view>

#include "effects/Effect.h"
#include "effects/SpriteAnimationGroup.h"

namespace Effects {

// An effect that is one sprite animation group on the upper effect layer
// ("エフェクト上"): Initialize fills the group, and the group does the rest.
// It finishes when every frame has ended and gives its boards back in
// Finalize.
class SpriteEffect : public Effect {
public:
    static constexpr int Layer = 16;

    SpriteEffect() { group.Reset(); }
    ~SpriteEffect() override { SpriteEffect::Finalize(); }

    void Finalize() override;
    void Update() override { group.Update(); }
    void Draw() override { group.Draw(); }
    bool IsFinished() const override { return group.IsFinished(); }
    int GetLayer() const override { return Layer; }

    const SpriteAnimationGroup& GetGroup() const { return group; }

protected:
    // The texture folder + the effect's picture folder + the file.
    static std::string PicturePath(std::string_view folder, std::string_view file);
    // Adds a frame of a picture of `folder`.
    void AddFrame(std::string_view folder, std::string_view file, int32_t x, int32_t y, float scaleFrom,
                  float scaleTo, float rotation, uint8_t alphaFrom, uint8_t alphaTo, int32_t delay,
                  int32_t duration);

    SpriteAnimationGroup group;
};

} // namespace Effects
