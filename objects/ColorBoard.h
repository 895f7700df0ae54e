#pragma once

#include <cstdint>

#include "objects/Object.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Objects {

// A plain colour rectangle that fades in and out (flashes, blackouts). Its
// user creates the board (no texture), colours it, gives it an initial alpha
// and sets the state.
class ColorBoard : public Object {
public:
    enum FadeState { FadeNone = 0, FadeIn = 1, FadeOut = 2 };

    ColorBoard();
    ~ColorBoard() override;

    void Update() override;
    void Finalize() override;
    // Draws the board as it is: its colours and alpha are the user's.
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    // Takes over a board from the board manager (released by Finalize).
    void SetBoard(Drawing::TextureBoard* board);
    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }

    int32_t fadeState = FadeNone;

private:
    Drawing::OwnedBoard m_board;
};

} // namespace Objects
