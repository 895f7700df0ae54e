#include "effects/SpriteAnimationFrame.h"

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"

namespace Effects {

uint8_t ClampAlpha(float alpha)
{
    if (!(alpha > 0.0f)) // NaN too
        return 0;
    if (alpha >= 255.0f)
        return 255;
    return static_cast<uint8_t>(alpha); // truncation toward zero
}

SpriteAnimationFrame::SpriteAnimationFrame(const std::string& path, int32_t x_, int32_t y_, float scaleFrom,
                                           float scaleTo_, float rotation_, float spin_, uint8_t alphaFrom_,
                                           uint8_t alphaTo_, int32_t delay_, int32_t duration_)
    : picturePath(path), x(x_), y(y_), scale(scaleFrom), scaleTo(scaleTo_), rotation(rotation_), spin(spin_),
      alphaFrom(alphaFrom_), alphaTo(alphaTo_), delay(delay_), duration(duration_),
      alpha(static_cast<float>(alphaFrom_))
{
    // A duration of 0 (or below the endless -1) would divide by nothing: such
    // a frame gets no steps, runs for its one update and ends unseen.
    if (duration > 0 || duration == Endless) {
        const float n = static_cast<float>(duration);
        scaleStep = (scaleTo - scaleFrom) / n;
        alphaStep = static_cast<float>(static_cast<int32_t>(alphaTo) - static_cast<int32_t>(alphaFrom)) / n;
    }
    if (Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance())
        board.Reset(boards->CreateBoardFromImage(picturePath));
    if (!board)
        return;
    board->x = x;
    board->y = y;
    board->scale = scale;
    board->rotationX = 0.0f;
    board->rotationY = 0.0f;
    board->rotationZ = rotation;
    board.SetAlpha(alphaFrom);
}

} // namespace Effects
