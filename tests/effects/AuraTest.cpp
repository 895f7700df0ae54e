/*
 * Checks the aura effect by feeding it two test pictures whose red channel holds the texel column
 * and green the texel row, so drawn pixels show which texel landed where. The effect cuts each
 * picture into rows 5 texels high and makes a left strip board per row of the first picture and a
 * right one per row of the second. Each row is shifted sideways by a sine of its own phase. The
 * tests also cover what happens when a picture is missing or too short, boards sharing one device
 * texture, and the return of every board when the effect is cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/catalogue/YoukiEffect.h"
#include "graphics/Texture.h"
#include "tests/effects/CatalogueFixture.h"
#include "tests/support/TestSupport.h"

using namespace EffectTests;
using namespace Effects;

namespace {

class AuraTest : public CatalogueFixture {
protected:
    // The top edge of the window a board shows, in texels of its texture.
    static double WindowTop(const Drawing::TextureBoard* board)
    {
        // v is a 0..1 texture coordinate, so scaling by the texture height gives texels; v 0.25 on
        // a 40-high texture is row 10.
        return board->quad->GetVertices()[Drawing::Vertex::TopLeft].v * board->texture->GetHeight();
    }
    // The product is truncated toward zero: phase 5 gives 10·sin(0.167) ≈ 1.66, so 1; phase 3
    // gives ≈ 0.998, so 0; phases 105 and 98 give ≈ −3.51 and −1.25, so −3 and −1.
    static int ExpectedShift(int64_t phase) { return static_cast<int>(10.0f * std::sin(static_cast<float>(phase) / 30.0f)); }

    // Columns carry their x in red, rows their y in green.
    void Pictures(int heightB)
    {
        // Red runs 0..199 across the 200 columns and green 0..39 down the rows, so a drawn pixel
        // can be traced back to its texel.
        WritePicture("Effect/妖気/youki01.png", 200, 40,
                     [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8; });
        // The second picture's height is chosen per test, which sets how many right strips it
        // yields; its blue of 0x80 tells its pixels apart from the first picture's.
        WritePicture("Effect/妖気/youki02.png", 200, heightB,
                     [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x80; });
    }
};

} // namespace

TEST_F(AuraTest, StripsStartTheWaveFromTheTopRow)
{
    // 40 rows cut 5 high gives the 8 strips checked below on each side.
    Pictures(40);
    const size_t before = manager->GetBoardCount();
    auto* aura = static_cast<YoukiEffect*>(Place("妖気", "ignored", "立ち絵中"));
    ASSERT_NE(aura, nullptr);
    ASSERT_EQ(aura->left.size(), 8u);
    ASSERT_EQ(aura->right.size(), 8u);
    // After Initialize's five wave steps row k has phase 5 − k.
    const std::vector<int> leftX = {-99, -99, -100, -100, -100, -100, -100, -100};
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(aura->phases[k], 5 - static_cast<int64_t>(k));
        // Rows 6 and 7 have phases −1 and −2, whose sines truncate to 0, so they sit unshifted at
        // −100.
        EXPECT_EQ(aura->left[k]->x, -100 + (k <= 5 ? ExpectedShift(5 - static_cast<int64_t>(k)) : 0));
        EXPECT_EQ(aura->left[k]->x, leftX[k]);
        EXPECT_EQ(aura->left[k]->y, static_cast<int>(5 * k));
        // The right strip takes the same offset as its left partner, measured from 512 instead of
        // −100.
        EXPECT_EQ(aura->right[k]->x, 512 + (aura->left[k]->x + 100));
        EXPECT_EQ(aura->left[k]->GetHeight(), 5);
        EXPECT_DOUBLE_EQ(WindowTop(aura->left[k].Get()), 5.0 * k);
        EXPECT_EQ(aura->left[k]->quad->alpha, 255);
    }
    // A hundred updates move every phase by 100, so row 0 reaches 105 (x −103) and row 7 reaches
    // 98 (x −101).
    Steps(100);
    EXPECT_EQ(aura->left[0]->x, -100 + ExpectedShift(105));
    EXPECT_EQ(aura->left[7]->x, -100 + ExpectedShift(98));
    EXPECT_FALSE(aura->IsFinished());
    // The two loaded pictures plus 8 + 8 strip boards.
    EXPECT_EQ(manager->GetBoardCount(), before + 2 + 16);
    effects.ClearAll();
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(AuraTest, StripsShowTheirRowsShiftedOnScreen)
{
    Pictures(40);
    ASSERT_NE(Place("妖気"), nullptr);
    // Drawn without an update, so the strips stand where Initialize left them.
    const Testing::Picture frame = DrawOnly(0xFF000000u);
    // Row 0 (y 0..4) at x −99: screen column 0 shows texel 99; row 6 at −100.
    EXPECT_EQ(Red(frame.At(0, 2)), 99);
    EXPECT_EQ(Green(frame.At(0, 2)), 2);
    EXPECT_EQ(Red(frame.At(0, 32)), 100);
    EXPECT_EQ(Green(frame.At(0, 32)), 32);
    // The right strips at 512 + d.
    EXPECT_EQ(frame.Rgb(512, 2), 0u); // row 0 starts at 513
    // Row 0 starts at 513, so column 520 shows texel 7; row 6 starts at 512, so it shows texel 8.
    EXPECT_EQ(Red(frame.At(520, 2)), 7);
    EXPECT_EQ(Red(frame.At(520, 32)), 8);
    // Below the strips nothing.
    EXPECT_EQ(frame.Rgb(0, 45), 0u);
}

TEST_F(AuraTest, TheSecondPictureShowsItsOwnRowsWhateverItsHeight)
{
    // 20 rows give four strips, for texel rows 0..19.
    Pictures(20); // four rows, against eight of the first picture
    auto* aura = static_cast<YoukiEffect*>(Place("妖気"));
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->left.size(), 8u);
    ASSERT_EQ(aura->right.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(WindowTop(aura->right[k].Get()), 5.0 * k);
    // The first picture's strips keep their windows.
    for (size_t k = 0; k < 8; ++k)
        EXPECT_DOUBLE_EQ(WindowTop(aura->left[k].Get()), 5.0 * k);
    const Testing::Picture frame = DrawOnly(0xFF000000u);
    // y 17 falls in the fourth right strip (15..19), which shows that row's own texels.
    EXPECT_EQ(Green(frame.At(530, 17)), 17);
    // y 22 is below the second picture's four strips, so nothing is drawn there on the right.
    EXPECT_EQ(frame.Rgb(530, 22), 0u);
    Steps(10);
    effects.ClearAll();
}

TEST_F(AuraTest, ABoardOfAnotherTextureSizeLeavesTheOthersWindowsAlone)
{
    WritePicture("Effect/妖気/youki01.png", 64, 40, [](int, int) { return 0xFFFFFFFFu; });
    Drawing::TextureBoard* picture = manager->CreateBoardFromImage(TextureFolder() + "Effect/妖気/youki01.png");
    ASSERT_NE(picture, nullptr);
    const Platform::TexturePtr device = picture->texture->GetDeviceTexture();
    // The board declares a 64 x 40 texture around the device texture of the loaded picture.
    Drawing::TextureBoard* first = manager->CreateBoardFromD3DTexture(64, 5, 64, 40, device);
    ASSERT_NE(first, nullptr);
    first->SetSourcePosition(0, 10);
    EXPECT_DOUBLE_EQ(WindowTop(first), 10.0);
    // Same device texture, declared 80 high, so its v values are computed against 80 texels.
    Drawing::TextureBoard* second = manager->CreateBoardFromD3DTexture(64, 5, 64, 80, device);
    ASSERT_NE(second, nullptr);
    second->SetSourcePosition(0, 10);
    // Each board keeps the texture size it was made with.
    EXPECT_EQ(first->texture->GetHeight(), 40);
    EXPECT_EQ(picture->texture->GetHeight(), 40);
    EXPECT_EQ(second->texture->GetHeight(), 80);
    EXPECT_DOUBLE_EQ(WindowTop(first), 10.0);
    EXPECT_FLOAT_EQ(first->quad->GetVertices()[Drawing::Vertex::TopLeft].v, 10.0f / 40.0f);
    // 10 texels on an 80-high texture is v 0.125, while first keeps 0.25 on its own 40.
    EXPECT_FLOAT_EQ(second->quad->GetVertices()[Drawing::Vertex::TopLeft].v, 10.0f / 80.0f);
    first->SetSourcePosition(0, 20);
    EXPECT_FLOAT_EQ(first->quad->GetVertices()[Drawing::Vertex::TopLeft].v, 20.0f / 40.0f);
    manager->ReleaseBoard(second);
    manager->ReleaseBoard(first);
    manager->ReleaseBoard(picture);
}

TEST_F(AuraTest, WithoutTheFirstPictureItEndsAtOnce)
{
    const size_t before = manager->GetBoardCount();
    // Only the second picture exists, so the first picture's strips cannot be made.
    WritePicture("Effect/妖気/youki02.png", 16, 16, [](int, int) { return 0xFFFFFFFFu; });
    auto* aura = static_cast<YoukiEffect*>(Place("妖気"));
    ASSERT_NE(aura, nullptr);
    EXPECT_TRUE(aura->IsFinished());
    Step();
    // One update is enough for the finished effect to leave layer 16.
    EXPECT_FALSE(OnLayer16(aura));
    // A first picture under five rows high makes no strips either.
    WritePicture("Effect/妖気/youki01.png", 16, 4, [](int, int) { return 0xFFFFFFFFu; });
    aura = static_cast<YoukiEffect*>(Place("妖気"));
    EXPECT_TRUE(aura->IsFinished());
    Step();
    // Whatever either attempt loaded has been given back.
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(AuraTest, StripsGiveEveryBoardBackHoweverTheyAreCleared)
{
    Pictures(40);
    // Cleared after 0 and after 50 updates, each through the effect manager and through the object
    // manager.
    ExpectClearsGiveEveryBoardBack("妖気", "", "", {0, 50});
}
