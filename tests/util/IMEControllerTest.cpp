/*
 * Tests the composition picture of the input method: a W by H buffer of ARGB pixels holding the
 * composing text in the set ink, with glyph coverage as alpha and the clause underlined in red on
 * the row just below the line. Expected results are built with the same glyph rasterizer, face and
 * size, so the checks compare against its coverage and pen positions instead of fixed pixels.
 * Later cases cover scrolling a text wider than the view, copying into a texture, and how Open and
 * Close hold text input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/GlyphRasterizer.h"
#include "platform/RasterTexture.h"
#include "platform/TextInput.h"
#include "tests/support/TestSupport.h"
#include "util/IMEController.h"

using Utility::IMEController;

namespace {

constexpr int W = IMEController::kWidth;
constexpr int H = IMEController::kHeight;
// The ink has no alpha byte: pixels carry coverage in the top byte, so comparisons OR it with the
// coverage shifted up by 24.
constexpr uint32_t kInk = 0x204060;
constexpr uint32_t kRed = IMEController::kUnderlineColor;

// Pixels are row-major with a stride of W.
uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * W + x]; }

// Where the composition's characters stand and how tall its line is, as the
// glyph layer lays them out.
Platform::TextLineImage Layout(const std::u32string& text)
{
    // Rendered into a W by H buffer like the controller's own, so coverage indexes match pixel for
    // pixel; pens[i] is the x where character i starts, so pens[n] is the end of an n-character
    // text.
    return Platform::GlyphRasterizer::Get().RenderLine(IMEController::kFaceName, IMEController::kPixelSize, text, W, H);
}

// The columns of a row holding the red underline.
std::vector<int> RedColumns(const std::vector<uint32_t>& px, int row)
{
    std::vector<int> out;
    for (int x = 0; x < W; ++x)
        if (At(px, x, row) == kRed)
            out.push_back(x);
    return out;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int x = from; x < to; ++x)
        out.push_back(x);
    return out;
}

class IMEControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ime.SetTextColor(0xFF000000u | kInk);
        // Open gives the controller its picture; a closed controller keeps no pixels and ignores
        // updates, as the last test shows.
        ime.Open();
    }
    IMEController ime;
};

} // namespace

TEST_F(IMEControllerTest, ConvertedClauseIsUnderlinedOnePixelBelowTheText)
{
    const Platform::TextLineImage line = Layout(U"変換");
    ASSERT_GT(line.lineHeight, 0);
    ASSERT_LT(line.lineHeight, H);
    ASSERT_GT(line.pens[2], line.pens[1]);

    struct Case {
        const char* name;
        int start, length;
        std::vector<int> red; // columns of the underline row
    };
    // Clauses are clipped to the text: start -4 with length 1 becomes character 0 alone, red over
    // columns 0 to pens[1]; start 1 with length 50 stops at pens[2]; a zero or negative length, or
    // a start past the end, draws no underline.
    const std::vector<Case> cases = {
        {"whole string", 0, 2, Range(0, line.pens[2])},
        {"second character", 1, 1, Range(line.pens[1], line.pens[2])},
        {"no clause", 0, 0, {}},
        {"negative length", 0, -1, {}},
        {"clause past the end is clipped", 1, 50, Range(line.pens[1], line.pens[2])},
        {"negative start is clipped", -4, 1, Range(0, line.pens[1])},
        {"start past the end", 5, 2, {}},
    };
    for (const Case& c : cases) {
        ime.UpdateComposition("変換", c.start, c.length);
        const std::vector<uint32_t>& px = ime.GetPixels();
        EXPECT_EQ(RedColumns(px, line.lineHeight), c.red) << c.name;
        for (int y = 0; y < H; ++y) {
            // Only the row at lineHeight may hold the underline colour.
            if (y != line.lineHeight) {
                EXPECT_TRUE(RedColumns(px, y).empty()) << c.name << ": red on row " << y;
            }
        }
        // Every non-empty update is remembered as the last composition.
        EXPECT_EQ(ime.GetLastComposition(), "変換");
    }
}

TEST_F(IMEControllerTest, CoverageGoesStraightIntoAlpha)
{
    ime.UpdateComposition("あ", 0, 0);
    const std::vector<uint32_t>& px = ime.GetPixels();
    const Platform::TextLineImage line = Layout(U"あ");
    int opaque = 0, partial = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint32_t p = At(px, x, y);
            const uint8_t coverage = line.coverage[static_cast<size_t>(y) * W + x];
            // Every pixel is the ink with the glyph's coverage as alpha, and
            // nothing at all where the glyph is not: no colour fringes.
            EXPECT_EQ(p, coverage == 0 ? 0u : (static_cast<uint32_t>(coverage) << 24 | kInk)) << x << "," << y;
            opaque += coverage == 255;
            partial += coverage > 0 && coverage < 255;
        }
    }
    EXPECT_GT(opaque, 10);
    EXPECT_GT(partial, 10); // antialiased edges are kept
    // The bottom-right corner lies outside any glyph, so it stays fully transparent.
    EXPECT_EQ(At(px, W - 1, H - 1), 0u);
}

TEST_F(IMEControllerTest, EmptyCompositionShowsTheResultAndKeepsTheLastComposition)
{
    ime.UpdateComposition("にほん", 0, 3);
    // An empty composition with a result string draws the result, while the last composition still
    // holds the earlier text.
    ime.UpdateComposition("", 0, 0, "日本");
    const std::vector<uint32_t>& px = ime.GetPixels();
    const Platform::TextLineImage result = Layout(U"日本");
    for (size_t i = 0; i < px.size(); ++i)
        ASSERT_EQ(px[i] >> 24, result.coverage[i]) << i; // the result, without an underline
    EXPECT_EQ(ime.GetLastComposition(), "にほん");
    ime.ClearLastComposition();
    EXPECT_EQ(ime.GetLastComposition(), "");

    // Emptied without a result: a clear picture.
    ime.UpdateComposition("", 0, 0);
    for (uint32_t p : ime.GetPixels())
        ASSERT_EQ(p, 0u);
}

// A text wider than the view is drawn scrolled: what the input method points
// at (the clause, or the cursor without one) stays in view, the end when it
// allows, and the start is cut off at the left edge. Nothing is drawn past
// the view.
TEST_F(IMEControllerTest, TextWiderThanTheViewScrollsToWhatTheInputMethodPointsAt)
{
    const std::u32string wide = U"ながいながいながいながいながいながい"; // 18 characters of 20 pixels
    const std::string utf8 = "ながいながいながいながいながいながい";
    // Rendered 512 wide so the whole text's coverage is there to compare with the scrolled
    // picture.
    const Platform::TextLineImage line =
        Platform::GlyphRasterizer::Get().RenderLine(IMEController::kFaceName, IMEController::kPixelSize, wide, 512, H);
    const std::vector<int>& pens = line.pens;
    ASSERT_GT(pens[18], W);
    struct Case {
        const char* name;
        int view;
        int start, length;
        int scroll; // the text's column at the picture's left edge
    };
    // scroll is the text column shown at x = 0: with the cursor at the end and a view of 100 it is
    // pens[18] - 100, so the end meets the view's right edge; a middle clause scrolls to its
    // start, pens[6]; a clause wider than the view shows its end.
    const std::vector<Case> cases = {
        {"the cursor at the end: the end in view", 100, 18, 0, pens[18] - 100},
        {"the cursor at the start: the start in view", 100, 0, 0, 0},
        {"a clause at the start", 100, 0, 2, 0},
        {"a clause in the middle, from its start", 100, 6, 2, pens[6]},
        {"a clause wider than the view: its end", 100, 0, 18, pens[18] - 100},
        {"the whole picture wide", W, 0, 18, pens[18] - W},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ime.SetViewWidth(c.view);
        ime.UpdateComposition(utf8, c.start, c.length);
        const std::vector<uint32_t>& px = ime.GetPixels();
        // The drawn width is the view, or less when the text from the scroll on is shorter than
        // the view.
        EXPECT_EQ(ime.GetDrawnWidth(), std::min(c.view, pens[18] - c.scroll));
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Underline pixels are skipped here and checked on their own below.
                if (y == line.lineHeight && (px[static_cast<size_t>(y) * W + x] == kRed))
                    continue;
                const uint32_t coverage =
                    x < c.view ? line.coverage[static_cast<size_t>(y) * 512 + static_cast<size_t>(c.scroll + x)] : 0;
                wrong += (px[static_cast<size_t>(y) * W + x] >> 24) != coverage;
            }
        EXPECT_EQ(wrong, 0) << "the text's columns from the scroll on";
        // Expected underline: the clause's pen span moved left by the scroll and clipped to 0 and
        // the view; with no clause, an empty range.
        const int from = c.length > 0 ? pens[static_cast<size_t>(c.start)] : 0;
        const int to = c.length > 0 ? pens[static_cast<size_t>(std::min(c.start + c.length, 18))] : 0;
        EXPECT_EQ(RedColumns(px, line.lineHeight),
                  Range(std::max(0, from - c.scroll), std::max(0, std::min(c.view, to - c.scroll))));
    }
}

TEST_F(IMEControllerTest, CopiesIntoTheTopLeftOfATextureThatHoldsIt)
{
    ime.UpdateComposition("変換", 0, 2);
    const std::vector<uint32_t> picture = ime.GetPixels();

    // A texture bigger than the picture, filled with a marker value, shows that only the top-left
    // W by H block is overwritten.
    auto big = std::make_shared<Platform::RasterTexture>(W + 40, H + 16, Platform::PixelFormat::A8R8G8B8,
                                                         Platform::UsageNone, Platform::Pool::Managed,
                                                         std::weak_ptr<Platform::RasterQueue>());
    Platform::LockedRect r;
    ASSERT_EQ(big->LockRect(r), Platform::GfxResult::Ok);
    std::fill_n(static_cast<uint32_t*>(r.bits), (W + 40) * (H + 16), 0x12345678u);
    big->UnlockRect();
    ime.CopyToTexture(big);
    for (int y = 0; y < H + 16; ++y)
        for (int x = 0; x < W + 40; ++x) {
            const uint32_t p = big->Row(y)[x];
            if (x < W && y < H)
                ASSERT_EQ(p, At(picture, x, y)) << x << "," << y;
            else
                ASSERT_EQ(p, 0x12345678u) << x << "," << y; // rows written at the texture's own pitch
        }

    // Too small to hold the picture: left as it was, and said.
    auto small = std::make_shared<Platform::RasterTexture>(100, 20, Platform::PixelFormat::A8R8G8B8,
                                                           Platform::UsageNone, Platform::Pool::Managed,
                                                           std::weak_ptr<Platform::RasterQueue>());
    Testing::LogCapture log;
    ime.CopyToTexture(small);
    EXPECT_TRUE(log.Contains("IMEController: lock texture failed."));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(small->Row(y)[x], 0u);
    ime.CopyToTexture(nullptr);
}

TEST(IMEController, OpenAndCloseHoldTextInputAndThePicture)
{
    IMEController closed;
    closed.UpdateComposition("か", 0, 1); // closed: nothing happens
    EXPECT_TRUE(closed.GetPixels().empty());
    EXPECT_EQ(closed.GetLastComposition(), "");

    // The count is read relative to its start; a second Open on the same controller must not raise
    // it.
    const int before = Platform::TextInput::OpenCount();
    {
        IMEController ime;
        ime.Open();
        ime.Open(); // once is enough
        EXPECT_EQ(Platform::TextInput::OpenCount(), before + 1);
        EXPECT_EQ(ime.GetPixels().size(), static_cast<size_t>(W * H));
        ime.Close();
        EXPECT_EQ(Platform::TextInput::OpenCount(), before);
        // Close also drops the picture.
        EXPECT_TRUE(ime.GetPixels().empty());
        ime.Open();
    } // the destructor closes
    EXPECT_EQ(Platform::TextInput::OpenCount(), before);
}
