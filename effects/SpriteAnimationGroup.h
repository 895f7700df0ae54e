#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/SpriteAnimationFrame.h"

namespace Effects {

// An ordered list of sprite frames sharing a blend mode, a mirroring, a
// constant velocity and a constant fade. Each update advances every frame
// once; each draw shows the running ones, later frames over earlier ones.
// Set the fields (after Reset) before adding frames: Add applies the
// mirroring once.
//
// The group owns its frames and, through them, their boards: Stop gives the
// boards back, and a group destroyed without Stop gives back what is left.
class SpriteAnimationGroup {
public:
    SpriteAnimationGroup() = default;
    SpriteAnimationGroup(const SpriteAnimationGroup&) = delete;
    SpriteAnimationGroup& operator=(const SpriteAnimationGroup&) = delete;

    // Fields to their defaults; the frames stay.
    void Reset();
    // Takes the frame: its board gets the group's blend mode and mirroring.
    void Add(std::unique_ptr<SpriteAnimationFrame> frame);
    void Update();
    void Draw() const;
    // True when every frame has ended; an empty group is finished.
    bool IsFinished() const;
    // Releases every frame's board and empties the list.
    void Stop();

    const std::vector<std::unique_ptr<SpriteAnimationFrame>>& GetFrames() const { return m_frames; }

    int32_t blendMode = 0;
    int32_t mirrorVertically = 0;
    int32_t mirrorHorizontally = 0;
    // Pixels per update, measured from each frame's own point.
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    // Added to every frame's alpha each update until the frame ends.
    float alphaStep = 0.0f;
    // Group updates so far.
    uint32_t counter = 0;

private:
    void UpdateFrame(SpriteAnimationFrame& frame) const;

    std::vector<std::unique_ptr<SpriteAnimationFrame>> m_frames;
};

} // namespace Effects
