/*
 * Implements Animation's frame stepping and drawing. Update advances frameIndex once the current
 * frame's duration has passed, wrapping when looping or resting on the last frame when playing
 * once, and sets frameChanged at each such pass. DrawWithTransform and Compose show the current
 * frame and clear that flag. DrawWithTransform draws nothing until Initialize has made the board.
 */
#include "objects/Animation.h"

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardMatrix.h"

namespace Objects {

Animation::Animation() = default;

Animation::~Animation() = default;

int Animation::GetWidth() const
{
    return frames.empty() ? 0 : frames.front()->rect.w;
}

int Animation::GetHeight() const
{
    return frames.empty() ? 0 : frames.front()->rect.h;
}

void Animation::Initialize()
{
    // Without frames the size would be 0, and without a path there is nothing to load, so no board
    // is made.
    if (frames.empty() || picturePath.empty())
        return;
    if (m_board == nullptr) {
        if (auto* boards = Drawing::TextureBoardManager::GetInstance())
            m_board.Reset(boards->CreateBoardFromFile(GetWidth(), GetHeight(), picturePath));
    }
    frameChanged = 1;
}

void Animation::Update()
{
    if (visible == 0 || mode == Stopped || frames.empty())
        return;
    // Owners may set the index anywhere; a frame outside the list counts as
    // lasting no updates rather than being read.
    const bool inside = frameIndex >= 0 && static_cast<size_t>(frameIndex) < frames.size();
    ++frameCounter;
    // With duration 2 the counter reads 1, then 2, and returns both times; at 3 the frame ends, so
    // a frame lasts duration + 1 updates.
    if (inside && frameCounter <= frames[frameIndex]->duration)
        return;
    frameChanged = 1;
    frameCounter = 0;
    if (mode == Finished)
        return; // resting on the last frame; the flag still marks each pass
    ++frameIndex;
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= frames.size()) {
        if (mode == Looping) {
            frameIndex = 0;
        } else {
            // Playing once stops on the last frame: with 4 frames the index rests at 3 and the
            // mode becomes Finished.
            frameIndex = static_cast<int32_t>(frames.size()) - 1;
            mode = Finished;
        }
    }
}

void Animation::DrawWithTransform(const glm::mat4* parent)
{
    if (m_board != nullptr) {
        const Drawing::Matrix m = ToBoardMatrix(LocalTransform(parent));
        if (frameIndex >= 0 && static_cast<size_t>(frameIndex) < frames.size())
            m_board->SetSourcePosition(frames[frameIndex]->rect.u, frames[frameIndex]->rect.v);
        m_board->SetVertexColors(colorLeftTop, colorLeftBottom, colorRightTop, colorRightBottom, false);
        if (m_board->quad)
            m_board->quad->alpha = static_cast<uint8_t>(alpha & 0xFF);
        m_board->Draw(&m);
    }
    frameChanged = 0;
}

void Animation::Compose(const PixelSurface& sheet, const PixelSurface& picture)
{
    if (visible == 0 || frameIndex < 0 || static_cast<size_t>(frameIndex) >= frames.size())
        return;
    const Board& r = frames[frameIndex]->rect;
    BlendRect(sheet, r.u, r.v, r.w, r.h, picture, static_cast<int32_t>(x), static_cast<int32_t>(y));
    frameChanged = 0;
}

} // namespace Objects
