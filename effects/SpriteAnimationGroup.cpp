/*
 * Advances, draws and releases a group's frames. Add tunes a frame's board to the group once, and
 * each Update runs UpdateFrame over every frame in list order and then counts the group update.
 * Draw shows only running frames, and IsFinished waits for every frame to end. The group's counter
 * is the clock for its velocity, so a board's offset depends on how many group updates have
 * passed, not on the frame's own count.
 */
#include "effects/SpriteAnimationGroup.h"

#include <cstdint>

#include "graphics/TextureBoard.h"

namespace Effects {

// Zeroing counter also brings every board's velocity offset back to its frame's own point on the
// next update.
void SpriteAnimationGroup::Reset()
{
    blendMode = 0;
    mirrorVertically = 0;
    mirrorHorizontally = 0;
    velocityX = 0.0f;
    velocityY = 0.0f;
    alphaStep = 0.0f;
    counter = 0;
}

void SpriteAnimationGroup::Add(std::unique_ptr<SpriteAnimationFrame> frame)
{
    // A null frame is dropped, so Update, Draw, IsFinished and Stop can dereference every stored
    // pointer.
    if (!frame)
        return;
    if (frame->board) {
        frame->board->blendMode = blendMode;
        // Each call sets the whole texture rectangle, so with both flags only
        // the horizontal mirroring shows.
        if (mirrorVertically != 0)
            frame->board.SetSourcePositionFlipV(0, 0);
        if (mirrorHorizontally != 0)
            frame->board.SetSourcePositionFlipH(0, 0);
    }
    m_frames.push_back(std::move(frame));
}

// Worked timing with delay 2 and duration 3: updates 1 and 2 count the wait, and update 3 starts
// the frame with counter 0. Updates 3 to 5 leave it running, so three draws show it, and update 6
// ends it. Its own turn, scale and fade steps apply on updates 3 to 6.
void SpriteAnimationGroup::UpdateFrame(SpriteAnimationFrame& frame) const
{
    if (frame.state == SpriteFrameState::Ended)
        return;
    Drawing::TextureBoard* board = frame.board.Get();
    // Waiting frames move and fade too, so a late frame comes into view where
    // the group has got to.
    if (velocityX != 0.0f || velocityY != 0.0f) {
        if (board != nullptr) {
            // counter is read before Update adds one, so the first update puts the board on the
            // frame's own point; with velocityY -1.5, update 11 puts it 15 pixels above.
            const float c = static_cast<float>(counter);
            const float dx = velocityX * c;
            const float dy = velocityY * c;
            board->x = static_cast<int32_t>(static_cast<float>(frame.x) + dx);
            board->y = static_cast<int32_t>(static_cast<float>(frame.y) + dy);
        }
    }
    if (alphaStep != 0.0f) {
        frame.alpha += alphaStep;
        frame.board.SetAlpha(ClampAlpha(frame.alpha));
    }
    if (board != nullptr)
        board->blendMode = blendMode;

    if (frame.state == SpriteFrameState::Waiting) {
        if (frame.counter < frame.delay) {
            ++frame.counter;
            return;
        }
        frame.counter = 0;
        frame.state = SpriteFrameState::Running;
    }
    if (frame.state != SpriteFrameState::Running)
        return;

    if (frame.spin != 0.0f) {
        frame.rotation += frame.spin;
        if (board != nullptr)
            board->rotationZ = frame.rotation;
    }
    if (frame.scaleStep != 0.0f) {
        frame.scale += frame.scaleStep;
        if (board != nullptr)
            board->scale = frame.scale;
    }
    if (frame.alphaStep != 0.0f) {
        frame.alpha += frame.alphaStep;
        frame.board.SetAlpha(ClampAlpha(frame.alpha));
    }
    if (frame.counter < frame.duration || frame.duration == SpriteAnimationFrame::Endless) {
        // An endless frame's count stops at the top instead of overflowing.
        if (frame.counter < INT32_MAX)
            ++frame.counter;
    } else {
        frame.state = SpriteFrameState::Ended;
        frame.board.SetAlpha(0);
    }
}

void SpriteAnimationGroup::Update()
{
    for (const std::unique_ptr<SpriteAnimationFrame>& frame : m_frames)
        UpdateFrame(*frame);
    ++counter;
}

void SpriteAnimationGroup::Draw() const
{
    for (const std::unique_ptr<SpriteAnimationFrame>& frame : m_frames)
        if (frame->IsRunning())
            frame->board.Draw();
}

bool SpriteAnimationGroup::IsFinished() const
{
    for (const std::unique_ptr<SpriteAnimationFrame>& frame : m_frames)
        if (frame->state != SpriteFrameState::Ended)
            return false;
    return true;
}

void SpriteAnimationGroup::Stop()
{
    for (const std::unique_ptr<SpriteAnimationFrame>& frame : m_frames)
        frame->board.Reset();
    m_frames.clear();
}

} // namespace Effects
