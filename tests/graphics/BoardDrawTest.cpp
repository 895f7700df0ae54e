/*
 * Exercises TextureBoard drawing through the GraphicsFixture by checking exact pixels. Each test
 * creates boards from `manager`, fills their textures with known texels or sets corner colours,
 * and positions, turns, scales or blends them. It then draws them between BeginFrame, which takes
 * the background colour, and EndFrame, which returns the frame's pixels for reading with At. The
 * BoardTest helpers Coordinates and Texel let a test name the texel that a screen pixel should
 * show. The last test shares one texture between a writer thread and the drawing thread.
 */
#include "tests/graphics/GraphicsFixture.h"

namespace {

using Testing::GraphicsFixture;

// Adds nothing to GraphicsFixture; the test below uses only the fixture's manager, Fill, frame and
// At helpers.
class BoardDrawTest : public GraphicsFixture {};

TEST_F(BoardDrawTest, UnscaledBoardReproducesItsPicturePixelForPixel)
{
    Drawing::TextureBoard* board = manager->CreateBoardWithBlankTexture(8, 4, 8, 4);
    ASSERT_NE(board, nullptr);
    // Red is 30 per column and green is 60 per row, so on an 8 x 4 texture no channel passes 255
    // (at most 210 and 180) and every texel differs. For example, texel (2, 1) is 0x3C3C07.
    Fill(board->texture->GetDeviceTexture(), [](int x, int y) { return 0xFF000000u | (x * 30) << 16 | (y * 60) << 8 | 7; });
    board->x = 10;
    board->y = 20;
    BeginFrame(0x123456);
    board->Draw();
    const auto px = EndFrame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The board's top-left corner is (10, 20) and it is 8 x 4, so it covers columns 10 to
            // 17 and rows 20 to 23; every other pixel must still show the background.
            const bool inside = x >= 10 && x < 18 && y >= 20 && y < 24;
            const uint32_t want = inside ? ((x - 10) * 30u) << 16 | ((y - 20) * 60u) << 8 | 7u : 0x123456u;
            ASSERT_EQ(At(px, x, y), want) << x << "," << y;
        }
}

} // namespace

namespace {

using Testing::GraphicsFixture;

class BoardTest : public GraphicsFixture {
protected:
    // A board over a w x h texture whose texel (x, y) is 0xFF000000 | x << 16 | y << 8.
    Drawing::TextureBoard* Coordinates(int w, int h)
    {
        Drawing::TextureBoard* board = manager->CreateBoardWithBlankTexture(w, h, w, h);
        // gtest's ASSERT macros can only be used in functions returning void, so this helper
        // records the failure with EXPECT instead.
        EXPECT_NE(board, nullptr);
        Fill(board->texture->GetDeviceTexture(),
             [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8; });
        return board;
    }
    // Leaves out the 0xFF alpha byte that Coordinates writes, so the result compares directly with
    // At's value in the expectations.
    static uint32_t Texel(int x, int y) { return static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8; }
};

TEST_F(BoardTest, EachBlendModeOverAKnownBackground)
{
    struct Case {
        int mode;
        uint32_t color, background, want;
    } cases[] = {
        {0, 0xFFC80000u, 0x006400, 0xC80000},           // opaque alpha over
        {1, 0xFFC80000u, 0x646400, 0xFF6400},           // additive saturates
        {2, 0xFFFFFFFFu, 0xC8C8C8, 0x000000},           // reverse subtract: white at 255 turns black
        {3, 0xFF808080u, 0x646464, 0xB2B2B2},           // source colour: Mul(s, a) + Mul(d, s)
    };
    for (const Case& c : cases) {
        // These boards have no picture, so the colour they draw comes only from the four corner
        // colours set just below.
        Drawing::TextureBoard* board = manager->CreateBoard(4, 4, 0);
        ASSERT_NE(board, nullptr);
        // Worked values for the cases: additive red 0xC8 + 0x64 = 300 clamps to 0xFF; reverse
        // subtract gives 0xC8 - 0xFF, floored at 0; mode 3 gives 128 x 255 / 255 + 100 x 128 / 255
        // = 128 + 50 = 0xB2.
        board->SetVertexColors(c.color, c.color, c.color, c.color, false);
        board->blendMode = c.mode;
        // At (3, 3) the 4 x 4 board covers (4, 4) but not (0, 0), which must keep the background.
        board->x = 3;
        board->y = 3;
        BeginFrame(c.background);
        board->Draw();
        const auto px = EndFrame();
        EXPECT_EQ(At(px, 4, 4), c.want) << "mode " << c.mode;
        EXPECT_EQ(At(px, 0, 0), c.background) << "mode " << c.mode;
        // Releasing each board keeps one case's board out of the next case's frame.
        manager->ReleaseBoard(board);
    }
}

TEST_F(BoardTest, ModeOutsideTheFourKeepsThePreviousBlend)
{
    Drawing::TextureBoard* add = manager->CreateBoard(2, 2, 0);
    Drawing::TextureBoard* odd = manager->CreateBoard(2, 2, 0);
    add->blendMode = 1;
    add->SetVertexColors(0xFF202020u, 0xFF202020u, 0xFF202020u, 0xFF202020u, false);
    // Mode 7 is none of 0 to 3, so drawing `odd` leaves the blend state as `add` set it. Pixel (4,
    // 0) therefore shows 0x10 + 0x20 = 0x30 rather than alpha-over's 0x20.
    odd->blendMode = 7;
    odd->x = 4;
    odd->SetVertexColors(0xFF202020u, 0xFF202020u, 0xFF202020u, 0xFF202020u, false);
    BeginFrame(0x101010);
    add->Draw();
    odd->Draw(); // additive, as the draw before it left the device
    const auto px = EndFrame();
    EXPECT_EQ(At(px, 0, 0), 0x303030u);
    EXPECT_EQ(At(px, 4, 0), 0x303030u);
}

TEST_F(BoardTest, BoardAlphaWithAndWithoutTheUseColourAlphaFlag)
{
    struct Case {
        uint32_t corner;
        bool useColorAlpha;
        uint32_t want; // white over black at the resulting alpha
    } cases[] = {
        {0xFFFFFFFFu, false, 0x808080}, // alpha 128 whatever the corners say
        {0x10FFFFFFu, false, 0x808080},
        {0xFFFFFFFFu, true, 0x808080},  // 255 x 128 / 255 = 128
        {0x64FFFFFFu, true, 0x323232},  // 100 x 128 / 255 = 50
    };
    for (const Case& c : cases) {
        Drawing::TextureBoard* board = manager->CreateBoard(4, 4, 0);
        board->SetVertexColors(c.corner, c.corner, c.corner, c.corner, c.useColorAlpha);
        // The board's own alpha is set on its quad. With useColorAlpha it is multiplied by the
        // corners' alpha; without it, it stands alone.
        board->quad->alpha = 128;
        BeginFrame(0);
        board->Draw();
        const auto px = EndFrame();
        EXPECT_EQ(At(px, 1, 1), c.want) << std::hex << c.corner << " " << c.useColorAlpha;
        manager->ReleaseBoard(board);
    }
}

TEST_F(BoardTest, CornerColoursBlendAcrossTheBoard)
{
    Drawing::TextureBoard* board = manager->CreateBoard(16, 2, 0);
    // Left corners black, right corners red 32: pixel x shows 2x + 1.
    board->SetVertexColors(0xFF000000u, 0xFF000000u, 0xFF200000u, 0xFF200000u, false);
    BeginFrame(0);
    board->Draw();
    const auto px = EndFrame();
    // The corner colours are interpolated at pixel centres x + 0.5: 32 x (x + 0.5) / 16 = 2x + 1,
    // so pixel 15 reads 31.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(At(px, x, 1), static_cast<uint32_t>(2 * x + 1) << 16) << x;
}

TEST_F(BoardTest, RotationTurnsAboutTheCentreAndScaleGrowsFromIt)
{
    // A 5 x 3 board turned by half a turn about (2, 1) lands on itself mirrored.
    Drawing::TextureBoard* board = Coordinates(5, 3);
    board->x = 10;
    board->y = 10;
    board->rotationZ = 3.14159265f;
    BeginFrame(0x000001);
    board->Draw();
    auto px = EndFrame();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(At(px, 10 + i, 10 + j), Texel(4 - i, 2 - j)) << i << "," << j;
    // Columns 9 and 15 lie just outside 10 to 14, which shows the turned picture still covers
    // exactly its five columns.
    EXPECT_EQ(At(px, 9, 10), 0x000001u);
    EXPECT_EQ(At(px, 15, 10), 0x000001u);

    // A quarter turn of a 4 x 4 board about (2, 2), its integer half sizes:
    // the picture lands one pixel to the right, pixel (1 + i, j) showing texel (j, 3 - i).
    Drawing::TextureBoard* square = Coordinates(4, 4);
    square->x = 20;
    square->y = 20;
    square->rotationZ = 1.57079633f;
    BeginFrame(0x000001);
    square->Draw();
    px = EndFrame();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(At(px, 21 + i, 20 + j), Texel(j, 3 - i)) << i << "," << j;
    // Because the turned square shifts one pixel right, its old left column, starting at (20, 20),
    // stays background.
    EXPECT_EQ(At(px, 20, 20), 0x000001u);

    // Scale 2 about (2, 2) of a 4 x 4 board at (10, 10): its edges -0.5 and
    // 3.5 go to 7 - 0.5 and 15 - 0.5, so 8 x 8 pixels from (7, 7), two per texel.
    Drawing::TextureBoard* big = Coordinates(4, 4);
    big->x = 10;
    big->y = 10;
    big->scale = 2.0f;
    BeginFrame(0x000001);
    big->Draw();
    px = EndFrame();
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(At(px, 7 + i, 7 + j), Texel(i / 2, j / 2)) << i << "," << j;
    // Columns 6 and 15 lie just outside the doubled picture's columns 7 to 14.
    EXPECT_EQ(At(px, 6, 8), 0x000001u);
    EXPECT_EQ(At(px, 15, 8), 0x000001u);
}

TEST_F(BoardTest, BoardsTurnedPastAQuarterTurnAboutXOrYVanish)
{
    for (int axis = 0; axis < 2; ++axis) {
        Drawing::TextureBoard* board = Coordinates(8, 8);
        board->x = 4;
        board->y = 4;
        (axis == 0 ? board->rotationX : board->rotationY) = 2.0f; // past 90 degrees: the back faces us
        BeginFrame(0x000001);
        board->Draw();
        const auto px = EndFrame();
        // The whole frame is checked with the top byte masked off, so no pixel of the turned board
        // may be drawn anywhere.
        for (uint32_t p : px)
            ASSERT_EQ(p & 0xFFFFFF, 0x000001u) << "axis " << axis;
        manager->ReleaseBoard(board);
    }
}

TEST_F(BoardTest, SourcePositionChoosesACellUprightOrMirrored)
{
    // The board is 32 x 4 over a 128-texel-wide texture, so a source position picks one 32-texel
    // cell of the sheet.
    Drawing::TextureBoard* sheet = manager->CreateBoardWithBlankTexture(32, 4, 128, 4);
    Fill(sheet->texture->GetDeviceTexture(),
         [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8; });
    sheet->SetSourcePosition(32, 0);
    BeginFrame(0);
    sheet->Draw();
    auto px = EndFrame();
    // Cell 32 upright: pixel i shows texel 32 + i, so pixel 0 shows 32 and pixel 31 shows 63.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(At(px, i, 2), Texel(32 + i, 2)) << i;
    sheet->SetSourcePositionFlipH(32, 0);
    BeginFrame(0);
    sheet->Draw();
    px = EndFrame();
    // The same cell flipped horizontally runs backwards: pixel 0 shows 63 and pixel 31 shows 32.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(At(px, i, 2), Texel(63 - i, 2)) << i;
    sheet->SetSourcePositionFlipV(32, 0);
    BeginFrame(0);
    sheet->Draw();
    px = EndFrame();
    // Flipped vertically, the top row shows texture row 3 and the bottom row shows row 0.
    EXPECT_EQ(At(px, 0, 0), Texel(32, 3));
    EXPECT_EQ(At(px, 0, 3), Texel(32, 0));
}

TEST_F(BoardTest, ABoardLargerThanItsTextureWrapsIt)
{
    Drawing::TextureBoard* board = manager->CreateBoardWithBlankTexture(6, 2, 2, 2);
    Fill(board->texture->GetDeviceTexture(),
         [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8; });
    board->SetSourcePosition(0, 0); // 6 texels wide over a texture of 2
    BeginFrame(0);
    board->Draw();
    const auto px = EndFrame();
    // The 6-pixel board repeats the 2-texel texture: pixels 0, 2 and 4 show texel 0, and pixels 1,
    // 3 and 5 show texel 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At(px, i, 1), Texel(i % 2, 1)) << i;
}

TEST_F(BoardTest, ParentMatrixMovesTheBoard)
{
    Drawing::TextureBoard* board = Coordinates(2, 2);
    const Drawing::Matrix parent = Drawing::MatrixTranslation(5.0f, 7.0f, 0.0f);
    BeginFrame(0);
    // The board keeps its default position, so only the parent translation places its top-left
    // texel at (5, 7).
    board->Draw(&parent);
    const auto px = EndFrame();
    EXPECT_EQ(At(px, 5, 7), Texel(0, 0));
    EXPECT_EQ(At(px, 6, 8), Texel(1, 1));
}

TEST_F(BoardTest, RenderTargetDrawnOntoTheScreenAsATexture)
{
    Platform::TexturePtr target;
    ASSERT_EQ(Device()->CreateTexture(8, 8, Platform::UsageRenderTarget, Platform::PixelFormat::A8R8G8B8,
                                      Platform::Pool::Default, target),
              Platform::GfxResult::Ok);
    Drawing::TextureBoard* inner = manager->CreateBoard(4, 4, 0);
    inner->SetVertexColors(0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, false);
    inner->x = 2;
    inner->y = 2;
    // The target is set before Clear and Draw so both go into the 8 x 8 texture. The camera is set
    // to 8 x 8 so the inner board's coordinates map onto that texture.
    Device()->SetRenderTarget(target);
    Device()->Clear(0xFFFF0000u);
    Drawing::Camera small;
    small.SetScreen(8, 8);
    small.Apply();
    inner->Draw();
    // The finished target is wrapped as the picture of a board of its own size.
    Drawing::TextureBoard* outer = manager->CreateBoardFromD3DTexture(8, 8, 8, 8, target);
    ASSERT_NE(outer, nullptr);
    outer->x = 30;
    outer->y = 20;
    BeginFrame(0);
    outer->Draw();
    const auto px = EndFrame();
    // Screen (30 + u, 20 + v) shows target texel (u, v): the corners (0, 0) and (6, 6) are the red
    // clear, and (2, 2) and (5, 5) fall in the green board at 2 to 5.
    EXPECT_EQ(At(px, 30, 20), 0xFF0000u);
    EXPECT_EQ(At(px, 32, 22), 0x00FF00u);
    EXPECT_EQ(At(px, 35, 25), 0x00FF00u);
    EXPECT_EQ(At(px, 36, 26), 0xFF0000u);
}

TEST_F(BoardTest, CaptureHoldsTheScreenWithOpaqueAlpha)
{
    Drawing::TextureBoard* board = Coordinates(6, 6);
    board->x = 3;
    board->y = 4;
    BeginFrame(0x0A0B0C);
    board->Draw();
    const auto screen = EndFrame();
    // Whether or not alpha is requested, the capture must have the frame's colours with every top
    // byte at 0xFF.
    for (bool withAlpha : {true, false}) {
        Platform::TexturePtr capture = graphics->CaptureScreen(withAlpha);
        ASSERT_NE(capture, nullptr);
        const auto px = Pixels(capture);
        ASSERT_EQ(px.size(), screen.size());
        for (size_t i = 0; i < px.size(); ++i) {
            ASSERT_EQ(px[i] >> 24, 0xFFu) << i;
            ASSERT_EQ(px[i] & 0xFFFFFF, screen[i] & 0xFFFFFF) << i;
        }
    }
    Drawing::TextureBoard* snap = manager->CreateScreenCapture(true);
    ASSERT_NE(snap, nullptr);
    // The board made from a screen capture has the screen's width, and so does its texture.
    EXPECT_EQ(snap->GetWidth(), kWidth);
    EXPECT_EQ(snap->texture->GetWidth(), kWidth);
}

TEST_F(BoardTest, BackgroundColourTopByteNeverMatters)
{
    // The 0xFF top byte of the background argument must not change the drawn colour.
    BeginFrame(0xFF123456u);
    const auto px = EndFrame();
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x123456u);
}

} // namespace

#include <atomic>
#include <thread>

namespace {

// A movie thread fills a texture while the main thread keeps drawing it:
// each frame shows one whole picture the thread wrote, never a torn one.
TEST_F(BoardTest, ATextureFilledFromAnotherThreadIsDrawnWhole)
{
    Drawing::TextureBoard* board = manager->CreateBoardWithBlankTexture(16, 16, 16, 16);
    Platform::TexturePtr movie = board->texture->GetDeviceTexture();
    std::atomic<bool> stop{false};
    // The writer locks, fills all 256 texels with one grey, then unlocks; a failed lock is simply
    // retried. The rows are addressed by pitch in bytes, not by width.
    std::thread writer([&] {
        uint32_t frame = 0;
        while (!stop.load()) {
            Platform::LockedRect r;
            if (movie->LockRect(r) != Platform::GfxResult::Ok)
                continue;
            // The low byte of the frame count is copied into red, green and blue, so frame 3
            // writes 0x030303 and the greys repeat every 256 frames.
            const uint32_t colour = 0xFF000000u | (++frame & 0xFF) * 0x010101u;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x] = colour;
            movie->UnlockRect();
        }
    });
    for (int i = 0; i < 200; ++i) {
        BeginFrame(0);
        board->Draw();
        const auto px = EndFrame();
        // A frame that mixed two writes would show two greys, so every pixel must equal the
        // board's top-left one.
        const uint32_t first = At(px, 0, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(At(px, x, y), first) << "frame " << i;
    }
    // The writer is told to stop and is joined before the test returns, because its lambda holds
    // references to `stop` and `movie`, which live in this function.
    stop.store(true);
    writer.join();
}

} // namespace
