#include "tests/graphics/GraphicsFixture.h"

namespace {

using Testing::GraphicsFixture;

class BoardDrawTest : public GraphicsFixture {};

TEST_F(BoardDrawTest, UnscaledBoardReproducesItsPicturePixelForPixel)
{
    Drawing::TextureBoard* board = manager->CreateBoardWithBlankTexture(8, 4, 8, 4);
    ASSERT_NE(board, nullptr);
    Fill(board->texture->GetDeviceTexture(), [](int x, int y) { return 0xFF000000u | (x * 30) << 16 | (y * 60) << 8 | 7; });
    board->x = 10;
    board->y = 20;
    BeginFrame(0x123456);
    board->Draw();
    const auto px = EndFrame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 10 && x < 18 && y >= 20 && y < 24;
            const uint32_t want = inside ? ((x - 10) * 30u) << 16 | ((y - 20) * 60u) << 8 | 7u : 0x123456u;
            ASSERT_EQ(At(px, x, y), want) << x << "," << y;
        }
}

} // namespace
