#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/MatrixMath.h"

namespace Drawing {

class TextureBoard;

// Holds one board made by the TextureBoardManager and gives it back through
// TextureBoardManager::ReleaseBoard exactly once: when another board takes
// its place, on Reset, or when the holder goes. Drawing and setting through
// the holder do nothing while it holds no board (the picture was missing, the
// board was never made or already released), so owners need no null checks
// around what they draw. Boards are owned by the manager; the holder only
// decides when its board goes back.
class OwnedBoard {
public:
    OwnedBoard() = default;
    explicit OwnedBoard(TextureBoard* board) : m_board(board) {}
    ~OwnedBoard() { Reset(); }
    OwnedBoard(const OwnedBoard&) = delete;
    OwnedBoard& operator=(const OwnedBoard&) = delete;
    OwnedBoard(OwnedBoard&& other) noexcept : m_board(other.m_board) { other.m_board = nullptr; }
    OwnedBoard& operator=(OwnedBoard&& other) noexcept;

    // Releases the board held, if any, and holds `board` (which may be null).
    void Reset(TextureBoard* board = nullptr);
    // Gives the board up without releasing it; the caller releases it.
    TextureBoard* Detach();

    TextureBoard* Get() const { return m_board; }
    // Direct access for what the holder does not forward; check first.
    TextureBoard* operator->() const { return m_board; }
    explicit operator bool() const { return m_board != nullptr; }
    bool operator==(std::nullptr_t) const { return m_board == nullptr; }

    // Each does nothing without a board.
    void Draw(const Matrix* parent = nullptr) const;
    void SetSourcePosition(int x, int y) const;
    void SetSourcePositionFlipV(int x, int y) const;
    void SetSourcePositionFlipH(int x, int y) const;
    void SetVertexColors(uint32_t topLeft, uint32_t bottomLeft, uint32_t topRight, uint32_t bottomRight,
                         bool useColorAlpha) const;
    // The low 8 bits become the quad's alpha.
    void SetAlpha(int32_t alpha) const;
    // Moves the board's top-left corner to (x, y).
    void Place(int32_t x, int32_t y) const;

    // 0 without a board.
    int GetWidth() const;
    int GetHeight() const;

private:
    TextureBoard* m_board = nullptr;
};

} // namespace Drawing
