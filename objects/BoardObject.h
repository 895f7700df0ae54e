#pragma once

#include <string>

#include "objects/Board.h"
#include "objects/Object.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

// A rectangle cut from a picture: layout pictures, and the base of scene
// backgrounds.
class BoardObject : public Object {
public:
    BoardObject();
    ~BoardObject() override;

    int GetWidth() const override { return rect.w; }
    int GetHeight() const override { return rect.h; }
    // Creates the board from the picture. A missing picture leaves it null
    // (the board manager has logged why) and the object draws nothing.
    void Initialize() override;
    // Takes the whole picture at a full path as the board, the rectangle
    // becoming its size. False when it cannot be opened (the board manager
    // has logged why); the object then has no board.
    bool AttachPicture(const std::string& path);
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }
    // Takes over a board made elsewhere (a screen capture, a plain colour, a
    // picture at its own size), shown whole at the board's own size, which
    // becomes the object's. It goes back to the board manager with the
    // object; a null board leaves the object empty.
    void AdoptBoard(Drawing::TextureBoard* board);

    // Relative to the texture folder, e.g. "UI\\" + name for layout pictures.
    std::string pictureFile;
    // The part of the picture shown, also the object's size.
    Board rect;

protected:
    void ReleaseBoard();
    Drawing::OwnedBoard m_board;
};

} // namespace Objects
