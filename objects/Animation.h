#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/AnimationParts.h"
#include "objects/Object.h"
#include "objects/PixelSurface.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

// Cycles through rectangles of one picture, counting update frames. Characters
// and accessories carry lists of these from their definition files and either
// draw them as boards of their own or compose them into their picture. The
// position is relative to the owner.
class Animation : public Object {
public:
    enum Mode { Stopped = 0, Looping = 1, PlayingOnce = 2, Finished = 3 };

    Animation();
    ~Animation() override;

    // The first frame's size; every frame is shown at it.
    int GetWidth() const override;
    int GetHeight() const override;
    // Creates the board from the picture path, sized to the first frame.
    void Initialize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    // Blends the current frame's rectangle of the sheet onto the picture with
    // its top-left corner at (x, y), clipped to the picture, then clears the
    // frame-changed flag. Nothing when invisible or the frame index is outside
    // the frames.
    void Compose(const PixelSurface& sheet, const PixelSurface& picture);

    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }

    // Full path of the picture the frames are cut from; the owner sets it
    // before Initialize.
    std::string picturePath;
    std::vector<std::unique_ptr<AnimationParts>> frames;
    int32_t mode = Stopped;
    int32_t frameIndex = 0;
    // Updates spent on the current frame.
    int32_t frameCounter = 0;
    // Set when the shown frame changes; cleared when drawn or composed.
    int32_t frameChanged = 1;

private:
    Drawing::OwnedBoard m_board;
};

} // namespace Objects
