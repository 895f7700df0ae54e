#pragma once

#include <cstdint>
#include <string>

#include "graphics/OwnedBoard.h"

namespace Effects {

// Where a frame is in its schedule. There is no value 1.
enum class SpriteFrameState : int32_t { Running = 0, Waiting = 2, Ended = 3 };

// One picture on one board with its own schedule, counted in updates: it
// waits `delay` updates, then shows for `duration` updates while it turns,
// scales and fades linearly from its "from" values to its "to" values, then
// ends. A duration of -1 shows it for ever. SpriteAnimationGroup advances and
// draws it; the frame itself only holds its values and its board.
//
// A picture that did not load leaves the frame without a board: it still
// counts its delay and duration and changes state, so the timing of its group
// never depends on which pictures were found, but nothing is written or drawn.
class SpriteAnimationFrame {
public:
    // Angles in radians, alphas 0..255. The board takes the picture's size
    // and stands at (x, y), turned and scaled about its centre.
    SpriteAnimationFrame(const std::string& picturePath, int32_t x, int32_t y, float scaleFrom, float scaleTo,
                         float rotation, float spin, uint8_t alphaFrom, uint8_t alphaTo, int32_t delay,
                         int32_t duration);

    // True when the frame is shown by its group's draw.
    bool IsRunning() const { return state == SpriteFrameState::Running; }

    Drawing::OwnedBoard board;
    std::string picturePath;
    int32_t x = 0;
    int32_t y = 0;
    float scale = 1.0f;
    float scaleTo = 1.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
    uint8_t alphaFrom = 0;
    uint8_t alphaTo = 0;
    int32_t delay = 0;
    int32_t duration = 0;
    int32_t counter = 0;
    SpriteFrameState state = SpriteFrameState::Waiting;
    float scaleStep = 0.0f;
    float alphaStep = 0.0f;
    float alpha = 0.0f;

    static constexpr int32_t Endless = -1;
};

// The byte written to a board for a float alpha that may have run far
// outside 0..255 (a fade that keeps going): clamped before the conversion,
// which is undefined for values out of the integer's range.
uint8_t ClampAlpha(float alpha);

} // namespace Effects
