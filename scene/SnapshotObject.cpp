/*
 * Wraps a captured frame as a drawable object. Capture asks the board manager for a screen
 * capture, the object owns that board until Finalize, and each draw tints the board white with the
 * object's alpha at its offset position.
 */
#include "scene/SnapshotObject.h"

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"

namespace Scenes {

SnapshotObject::SnapshotObject(Drawing::TextureBoard* board) : m_board(board) {}

SnapshotObject::~SnapshotObject()
{
    // Finalize runs here as well, so a snapshot deleted without being finalised still gives its
    // board back.
    Finalize();
}

SnapshotObject* SnapshotObject::Capture()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return nullptr;
    Drawing::TextureBoard* board = boards->CreateScreenCapture(false);
    return board != nullptr ? new SnapshotObject(board) : nullptr;
}

int SnapshotObject::GetWidth() const
{
    return m_board.GetWidth();
}

int SnapshotObject::GetHeight() const
{
    return m_board.GetHeight();
}

void SnapshotObject::Finalize()
{
    m_board.Reset();
}

void SnapshotObject::DrawWithTransform(const glm::mat4*)
{
    if (m_board == nullptr)
        return;
    // Only the low byte of alpha counts; it becomes the top colour byte over white, so an alpha of
    // 128 gives 0x80FFFFFF.
    const uint32_t color = (static_cast<uint32_t>(alpha) & 0xFFu) << 24 | 0x00FFFFFFu;
    m_board->x = static_cast<int32_t>(x + offsetX);
    m_board->y = static_cast<int32_t>(y + offsetY);
    m_board->SetVertexColors(color, color, color, color, true);
    m_board->Draw();
}

} // namespace Scenes
