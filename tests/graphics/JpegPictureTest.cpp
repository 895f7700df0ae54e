/*
 * Checks that JPEGs stored as Adobe CMYK, YCCK, plain CMYK and greyscale decode to the same opaque
 * pixels as an RGB JPEG of the same picture, and that a two-channel JPEG is refused with a logged
 * reason. Each picture is encoded by EncodeJpeg, written to a temporary file and loaded through
 * CreateBoardFromImage. Its pixels are read back from the board's device texture before the board
 * is released.
 */
#include <cstdlib>

#include "tests/graphics/GraphicsFixture.h"
#include "tests/graphics/JpegWriter.h"
#include "tests/support/TestSupport.h"

namespace {

using Testing::JpegKind;

class JpegPictureTest : public Testing::GraphicsFixture {
protected:
    static constexpr int kSize = 16;

    // Four flat quadrants; the top-left one dark blue.
    static std::vector<uint32_t> Picture(bool grey)
    {
        const uint32_t colours[4] = {0xFF00007Fu, 0xFFE03010u, 0xFF20C040u, 0xFFF0F0F0u};
        const uint32_t greys[4] = {0xFF202020u, 0xFF606060u, 0xFFA0A0A0u, 0xFFF0F0F0u};
        // The grey entries have equal red, green and blue, so the Grey kind, which keeps only the
        // red byte, loses nothing.
        const uint32_t* palette = grey ? greys : colours;
        std::vector<uint32_t> px(kSize * kSize);
        // (y / 8) * 2 + x / 8 picks the quadrant: pixel (12, 3) gives 0 * 2 + 1 = 1, the top-right
        // colour.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                px[y * kSize + x] = palette[(y / 8) * 2 + x / 8];
        return px;
    }

    // The decoded pixels of the file, or none when it was refused.
    std::vector<uint32_t> Load(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.Write(name, bytes).string();
        Drawing::TextureBoard* board = manager->CreateBoardFromImage(path);
        if (board == nullptr)
            return {};
        // The texture is read while the board still holds it; ReleaseBoard comes only after the
        // copy.
        std::vector<uint32_t> px = Pixels(board->texture->GetDeviceTexture());
        manager->ReleaseBoard(board);
        return px;
    }

    // Largest difference of any one byte, alpha included: 0xFF00007F against 0xFF020580 gives 5.
    static int Distance(uint32_t a, uint32_t b)
    {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        return most;
    }

    Testing::TempDir dir;
    Testing::LogCapture log;
};

TEST_F(JpegPictureTest, PrintersColoursAndGreyDecodeLikeTheRgbPicture)
{
    const std::vector<uint32_t> colour = Picture(false);
    const std::vector<uint32_t> grey = Picture(true);
    // These RGB decodes are the reference below, so each other kind is held to what the decoder
    // makes of the same picture rather than to the lossy source colours.
    const std::vector<uint32_t> rgb = Load("rgb.jpg", Testing::EncodeJpeg(colour, kSize, kSize, JpegKind::Rgb));
    const std::vector<uint32_t> greyAsRgb = Load("grey-rgb.jpg", Testing::EncodeJpeg(grey, kSize, kSize, JpegKind::Rgb));
    ASSERT_EQ(rgb.size(), colour.size());
    ASSERT_EQ(greyAsRgb.size(), grey.size());
    EXPECT_LE(Distance(rgb[0], 0xFF00007Fu), 3);

    struct Case {
        const char* name;
        JpegKind kind;
        bool isGrey;
    } cases[] = {
        {"cmyk.jpg", JpegKind::CmykAdobe, false},
        {"ycck.jpg", JpegKind::Ycck, false},
        {"plain-cmyk.jpg", JpegKind::CmykPlain, false},
        {"grey.jpg", JpegKind::Grey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& source = c.isGrey ? grey : colour;
        const auto& expected = c.isGrey ? greyAsRgb : rgb;
        const std::vector<uint32_t> px = Load(c.name, Testing::EncodeJpeg(source, kSize, kSize, c.kind));
        ASSERT_EQ(px.size(), expected.size()) << log.All();
        int worst = 0;
        int seeThrough = 0;
        for (size_t i = 0; i < px.size(); ++i) {
            // Counts pixels whose alpha is not 0xFF; every kind must decode fully opaque.
            seeThrough += (px[i] >> 24) != 0xFFu;
            worst = std::max(worst, Distance(px[i], expected[i]));
        }
        EXPECT_EQ(seeThrough, 0);
        EXPECT_LE(worst, 4);
    }
    // Nothing may be logged while any of the four kinds decodes.
    EXPECT_EQ(log.All(), "");
}

TEST_F(JpegPictureTest, AColourSpaceThatCannotBeConvertedIsRefusedWithAReason)
{
    const std::string bytes = Testing::EncodeJpeg(Picture(false), kSize, kSize, JpegKind::TwoChannel);
    // A refusal shows as an empty vector, because Load returns nothing when CreateBoardFromImage
    // gives null.
    EXPECT_TRUE(Load("two.jpg", bytes).empty());
    const auto lines = log.Messages();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Texture: decode failed.(two.jpg: colour space unknown (2 components) cannot be converted)\n");
}

} // namespace
