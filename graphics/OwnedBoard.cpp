/*
 * Implements the holder. Moves and Reset hand the board back to the manager once, and every
 * forwarder checks for a held board first, so an empty holder draws nothing and reports 0 by 0.
 */
#include "graphics/OwnedBoard.h"

#include <utility>

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"

namespace Drawing {

OwnedBoard& OwnedBoard::operator=(OwnedBoard&& other) noexcept
{
    // A self-move is skipped; otherwise the other holder is emptied before Reset releases this
    // one's board.
    if (this != &other)
        Reset(std::exchange(other.m_board, nullptr));
    return *this;
}

void OwnedBoard::Reset(TextureBoard* board)
{
    // The new board is in place before the old one goes back, and resetting to the same board
    // releases nothing.
    TextureBoard* old = std::exchange(m_board, board);
    if (old == nullptr || old == board)
        return;
    // Without the manager (shutdown, tools) its boards are already gone.
    if (TextureBoardManager* boards = TextureBoardManager::GetInstance())
        boards->ReleaseBoard(old);
}

TextureBoard* OwnedBoard::Detach()
{
    // Nothing is released here; the pointer is returned and the holder is left empty.
    return std::exchange(m_board, nullptr);
}

void OwnedBoard::Draw(const Matrix* parent) const
{
    if (m_board != nullptr)
        m_board->Draw(parent);
}

void OwnedBoard::SetSourcePosition(int x, int y) const
{
    if (m_board != nullptr)
        m_board->SetSourcePosition(x, y);
}

void OwnedBoard::SetSourcePositionFlipV(int x, int y) const
{
    if (m_board != nullptr)
        m_board->SetSourcePositionFlipV(x, y);
}

void OwnedBoard::SetSourcePositionFlipH(int x, int y) const
{
    if (m_board != nullptr)
        m_board->SetSourcePositionFlipH(x, y);
}

void OwnedBoard::SetVertexColors(uint32_t topLeft, uint32_t bottomLeft, uint32_t topRight, uint32_t bottomRight,
                                 bool useColorAlpha) const
{
    if (m_board != nullptr)
        m_board->SetVertexColors(topLeft, bottomLeft, topRight, bottomRight, useColorAlpha);
}

void OwnedBoard::SetAlpha(int32_t alpha) const
{
    // The quad is checked too. Only the low byte is kept, so 300 becomes 44 and 256 becomes 0.
    if (m_board != nullptr && m_board->quad)
        m_board->quad->alpha = static_cast<uint8_t>(alpha & 0xFF);
}

void OwnedBoard::Place(int32_t x, int32_t y) const
{
    if (m_board != nullptr) {
        m_board->x = x;
        m_board->y = y;
    }
}

int OwnedBoard::GetWidth() const
{
    return m_board != nullptr ? m_board->GetWidth() : 0;
}

int OwnedBoard::GetHeight() const
{
    return m_board != nullptr ? m_board->GetHeight() : 0;
}

} // namespace Drawing
