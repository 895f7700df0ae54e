/*
 * Holds one board taken over through SetBoard and gives it back in Finalize or the destructor.
 * Each update steps the quad's alpha by 32 while fading. A fade-out that reaches 0 schedules
 * removal, while a fade-in that reaches 255 just stops. Drawing uses the board's own colours and
 * alpha under the local transform.
 */
#include "objects/ColorBoard.h"

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardMatrix.h"

namespace Objects {

ColorBoard::ColorBoard() = default;

ColorBoard::~ColorBoard()
{
    // Finalize normally gave the board back; a colour board deleted without
    // it must not keep a board alive until shutdown.
    ColorBoard::Finalize();
}

void ColorBoard::SetBoard(Drawing::TextureBoard* board)
{
    m_board.Reset(board);
}

void ColorBoard::Finalize()
{
    m_board.Reset();
}

void ColorBoard::Update()
{
    // Without a board or quad the fade state never advances, so a fade-out never removes the
    // object.
    if (m_board == nullptr || !m_board->quad)
        return;
    uint8_t& boardAlpha = m_board->quad->alpha;
    if (fadeState == FadeIn) {
        // From 0 the alpha goes 32, 64, …, 224 and then 255 on the eighth update, since 224 or
        // more jumps to full.
        boardAlpha = boardAlpha >= 224 ? 255 : static_cast<uint8_t>(boardAlpha + 32);
        if (boardAlpha == 255)
            fadeState = FadeNone;
    } else if (fadeState == FadeOut) {
        // For example 40 goes to 8 and then to 0, which ends the fade and removes the object.
        boardAlpha = boardAlpha < 32 ? 0 : static_cast<uint8_t>(boardAlpha - 32);
        if (boardAlpha == 0) {
            fadeState = FadeNone;
            RemoveLater();
        }
    }
}

void ColorBoard::DrawWithTransform(const glm::mat4* parent)
{
    if (m_board == nullptr)
        return;
    const Drawing::Matrix m = ToBoardMatrix(LocalTransform(parent));
    m_board->Draw(&m);
}

} // namespace Objects
