/*
 * Gives BoardObject its one owned texture board, made one of three ways: Initialize cuts rect from
 * pictureFile under the texture folder, AttachPicture takes a whole picture at a full path, and
 * AdoptBoard takes a board made elsewhere. The last two reset rect to the board's size.
 * DrawWithTransform draws the board with the object's transform, corner colours and alpha.
 */
#include "objects/BoardObject.h"

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardMatrix.h"
#include "objects/ResourcePaths.h"

namespace Objects {

BoardObject::BoardObject() = default;

BoardObject::~BoardObject()
{
    ReleaseBoard();
}

void BoardObject::ReleaseBoard()
{
    m_board.Reset();
}

void BoardObject::Initialize()
{
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    // An existing board is kept, so a picture attached or adopted earlier survives a later
    // Initialize.
    if (boards == nullptr || m_board != nullptr)
        return;
    m_board.Reset(boards->CreateBoardFromFile(rect.w, rect.h, TextureFolder() + pictureFile));
    if (m_board != nullptr)
        m_board->SetSourcePosition(rect.u, rect.v);
}

bool BoardObject::AttachPicture(const std::string& path)
{
    ReleaseBoard();
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards != nullptr)
        m_board.Reset(boards->CreateBoardFromImage(path));
    if (m_board == nullptr)
        return false;
    rect = {0, 0, m_board->GetWidth(), m_board->GetHeight()};
    return true;
}

void BoardObject::AdoptBoard(Drawing::TextureBoard* board)
{
    m_board.Reset(board);
    pictureFile.clear();
    rect = Board(0, 0, m_board.GetWidth(), m_board.GetHeight());
}

void BoardObject::DrawWithTransform(const glm::mat4* parent)
{
    if (m_board == nullptr)
        return;
    const Drawing::Matrix m = ToBoardMatrix(LocalTransform(parent));
    m_board->SetVertexColors(colorLeftTop, colorLeftBottom, colorRightTop, colorRightBottom, false);
    if (m_board->quad)
        m_board->quad->alpha = static_cast<uint8_t>(alpha & 0xFF);
    m_board->Draw(&m);
}

} // namespace Objects
