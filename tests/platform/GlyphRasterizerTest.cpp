#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/FontCatalog.h"
#include "platform/GlyphRasterizer.h"
#include "util/FontExists.h"

using Platform::FontCatalog;
using Platform::GlyphImage;
using Platform::GlyphRasterizer;
using Platform::GlyphRequest;

namespace {

constexpr uint32_t Alpha(uint32_t p) { return p >> 24; }
constexpr uint32_t Rgb(uint32_t p) { return p & 0x00FFFFFFu; }

GlyphRequest Request(const char* face, std::u32string text, int em, int w, int h)
{
    GlyphRequest r;
    r.face = face;
    r.emPixels = em;
    r.text = std::move(text);
    r.cellWidth = w;
    r.cellHeight = h;
    r.withShadow = false;
    r.withLine = false;
    r.fore = 0xFF0000;   // red
    r.shadow = 0x0000FF; // blue
    r.line = 0x00FF00;   // green
    return r;
}

} // namespace

TEST(FontCatalog, WindowsFaceNamesExistThroughTheirAliases)
{
    EXPECT_TRUE(Utility::FontExists("メイリオ"));
    EXPECT_TRUE(Utility::FontExists("ＭＳ ゴシック"));
    EXPECT_TRUE(Utility::FontExists("Noto Sans CJK JP"));
    // fontconfig always finds some font; a name that is neither installed
    // nor aliased must still count as missing.
    EXPECT_FALSE(Utility::FontExists("No Such Face Anywhere"));
    EXPECT_FALSE(Utility::FontExists(""));

    const std::string xml = FontCatalog::ConfigurationText();
    EXPECT_NE(xml.find("<family>メイリオ</family>"), std::string::npos);
    EXPECT_NE(xml.find("<family>Noto Sans CJK JP</family>"), std::string::npos);
    EXPECT_NE(xml.find("<family>IPAGothic</family>"), std::string::npos);
}

TEST(FontCatalog, BoldComesFromABoldDesignOrThickenedOutlines)
{
    const auto meiryo = FontCatalog::Get().Resolve("メイリオ", true);
    ASSERT_TRUE(meiryo.valid);
    EXPECT_NE(std::find(meiryo.families.begin(), meiryo.families.end(), "Noto Sans CJK JP"), meiryo.families.end());
    EXPECT_FALSE(meiryo.needsEmbolden); // Noto Sans CJK ships a bold design
    const auto gothic = FontCatalog::Get().Resolve("ＭＳ ゴシック", true);
    ASSERT_TRUE(gothic.valid);
    EXPECT_NE(std::find(gothic.families.begin(), gothic.families.end(), "IPAGothic"), gothic.families.end());
    EXPECT_TRUE(gothic.needsEmbolden); // IPAGothic has no bold
}

TEST(GlyphRasterizer, ExtentsAreThoseOfTheNamedFaceAt96Dpi)
{
    struct Case {
        const char* face;
        int points;
        std::u32string text;
        int width;
        int height;
    };
    // 22 points are a 29-pixel em; Meiryo's line is 1.5 em, MS Gothic's 1 em
    // with half-width letters of half an em.
    const Case cases[] = {
        {"メイリオ", 22, U"あ", 29, 44},
        {"メイリオ", 22, U"漢", 29, 44},
        {"ＭＳ ゴシック", 22, U"あ", 29, 29},
        {"ＭＳ ゴシック", 22, U"A", 15, 29},
        {"ＭＳ ゴシック", 22, U"ｱ", 15, 29},
        {"ＭＳ ゴシック", 12, U"あ", 16, 16},
        {"メイリオ", 0, U"あ", 0, 0},
    };
    for (const Case& c : cases) {
        const auto e = GlyphRasterizer::Get().MeasureExtent(c.face, c.points, c.text);
        EXPECT_EQ(e.width, c.width) << c.face << " " << c.points;
        EXPECT_EQ(e.height, c.height) << c.face << " " << c.points;
    }
    // Proportional letters of Meiryo's substitute keep their own advances.
    const auto i = GlyphRasterizer::Get().MeasureExtent("メイリオ", 22, U"i");
    const auto m = GlyphRasterizer::Get().MeasureExtent("メイリオ", 22, U"M");
    EXPECT_LT(i.width, m.width);
    EXPECT_GT(i.width, 0);
}

TEST(GlyphRasterizer, CompositesOverStraightAlpha)
{
    struct Case {
        uint32_t dst;
        uint8_t coverage;
        uint32_t colour;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00000000, 255, 0xFF112233, 0xFF112233}, // onto an empty cell
        {0x00000000, 0, 0xFF112233, 0x00000000},   // no coverage, no change
        {0x00000000, 255, 0x40FFFFFF, 0x40FFFFFF}, // the shadow's own alpha
        {0x00000000, 51, 0xFF0000FF, 0x330000FF},  // partial coverage scales alpha, not colour
        {0xFF00FF00, 255, 0xFFFF0000, 0xFFFF0000}, // opaque over opaque replaces
        // Half red over opaque blue: (255·.5, 0, 255·.5), still opaque.
        {0xFF0000FF, 255, 0x80FF0000, 0xFF80007F},
        // Half red over half blue: a = .502 + .502·.498 = .752 → 192;
        // r = 255·.502/.752 = 170, b = 255·.25/.752 = 85.
        {0x800000FF, 255, 0x80FF0000, 0xC0AA0055},
    };
    for (const Case& c : cases) {
        uint32_t px = c.dst;
        Platform::CompositeOver(&px, &c.coverage, 1, c.colour);
        EXPECT_EQ(px, c.expected) << std::hex << c.dst << " " << c.colour;
    }
}

TEST(GlyphRasterizer, FillIsOpaqueForeColourAndNothingElseWithoutShadowOrLine)
{
    const GlyphImage img = GlyphRasterizer::Get().Render(Request("メイリオ", U"あ", 22, 34, 48));
    ASSERT_EQ(img.width, 34);
    ASSERT_EQ(img.height, 48);
    int opaque = 0;
    int inked = 0;
    for (uint32_t p : img.pixels) {
        if (Alpha(p) == 0) {
            EXPECT_EQ(p, 0u); // untouched pixels stay zero
            continue;
        }
        ++inked;
        EXPECT_EQ(Rgb(p), 0xFF0000u); // the hair line is in the fore colour too
        if (Alpha(p) == 255)
            ++opaque;
    }
    EXPECT_GT(opaque, 60);
    EXPECT_GT(inked, opaque);
    // The pen starts a sixth of the em in (22/6 ≈ 3.7 px) and the glyph stays
    // within the em: nothing in the first three columns, nothing past 29.
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(img.At(x, y), 0u);
        for (int x = 29; x < img.width; ++x)
            EXPECT_EQ(img.At(x, y), 0u);
    }
}

TEST(GlyphRasterizer, ShadowLiesATenthOfTheEmDownRightAtQuarterAlpha)
{
    GlyphRequest plain = Request("メイリオ", U"あ", 30, 48, 64);
    GlyphRequest shadowed = plain;
    shadowed.withShadow = true;
    const GlyphImage a = GlyphRasterizer::Get().Render(plain);
    const GlyphImage b = GlyphRasterizer::Get().Render(shadowed);
    int shadowOnly = 0;
    uint32_t maxShadowAlpha = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const uint32_t pa = a.At(x, y);
            const uint32_t pb = b.At(x, y);
            if (Alpha(pa) == 255) {
                EXPECT_EQ(pb, pa) << x << "," << y; // the fill covers the shadow
            } else if (Alpha(pa) == 0 && Alpha(pb) != 0) {
                ++shadowOnly;
                EXPECT_EQ(Rgb(pb), 0x0000FFu);
                maxShadowAlpha = std::max(maxShadowAlpha, Alpha(pb));
                // The shadow is the letter moved by 30/10 = 3 pixels.
                ASSERT_GE(x, 3);
                ASSERT_GE(y, 3);
                EXPECT_NE(a.At(x - 3, y - 3), 0u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(shadowOnly, 20);
    EXPECT_EQ(maxShadowAlpha, 0x40u);
}

TEST(GlyphRasterizer, OutlineIsAHairLineInTheLineColourUnderTheFill)
{
    GlyphRequest plain = Request("メイリオ", U"永", 40, 60, 80);
    GlyphRequest lined = plain;
    lined.withLine = true;
    const GlyphImage a = GlyphRasterizer::Get().Render(plain);
    const GlyphImage b = GlyphRasterizer::Get().Render(lined);
    int greenish = 0;
    int changed = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (Alpha(a.pixels[i]) == 255 && Alpha(b.pixels[i]) == 255 && Rgb(b.pixels[i]) == 0xFF0000u)
            continue; // inside the letter the fill wins
        if (a.pixels[i] != b.pixels[i])
            ++changed;
        if (((b.pixels[i] >> 8) & 0xFF) > 0) {
            ++greenish;
            EXPECT_LE(Alpha(b.pixels[i]), 255u);
        }
        // A hair line never reaches past the letter's own antialiased edge.
        if (Alpha(a.pixels[i]) == 0) {
            EXPECT_LE(Alpha(b.pixels[i]), 0xC0u) << i;
        }
    }
    EXPECT_GT(greenish, 10);
    EXPECT_GT(changed, 10);
}

TEST(GlyphRasterizer, ClipsToTheCellAndSurvivesOddRequests)
{
    auto& r = GlyphRasterizer::Get();
    // A cell far smaller than the letter: clipped, never written outside.
    GlyphImage tiny = r.Render(Request("メイリオ", U"あ", 60, 5, 7));
    EXPECT_EQ(tiny.pixels.size(), 35u);
    // Nothing to draw.
    EXPECT_EQ(r.Render(Request("メイリオ", U"", 22, 10, 10)).pixels, std::vector<uint32_t>(100, 0u));
    EXPECT_EQ(r.Render(Request("メイリオ", U"あ", 0, 10, 10)).pixels, std::vector<uint32_t>(100, 0u));
    EXPECT_TRUE(r.Render(Request("メイリオ", U"あ", 22, 0, 0)).pixels.empty());
    EXPECT_EQ(r.Render(Request("メイリオ", U"\t", 22, 10, 10)).pixels, std::vector<uint32_t>(100, 0u));
    // Only what can reach the cell is drawn: a long run equals its start.
    EXPECT_EQ(r.Render(Request("メイリオ", std::u32string(5000, U'あ'), 22, 34, 48)).pixels,
              r.Render(Request("メイリオ", std::u32string(3, U'あ'), 22, 34, 48)).pixels);
    // An unknown face and a replacement character still give ink.
    GlyphImage unknown = r.Render(Request("No Such Face Anywhere", U"\uFFFD", 22, 34, 48));
    EXPECT_TRUE(std::any_of(unknown.pixels.begin(), unknown.pixels.end(), [](uint32_t p) { return p != 0; }));
}

TEST(GlyphRasterizer, VerticalTextUsesVerticalPunctuation)
{
    GlyphRequest h = Request("メイリオ", U"「", 30, 48, 64);
    GlyphRequest v = h;
    v.vertical = true;
    EXPECT_NE(GlyphRasterizer::Get().Render(h).pixels, GlyphRasterizer::Get().Render(v).pixels);
    // Letters without a vertical form stand upright, as in horizontal text.
    GlyphRequest hk = Request("メイリオ", U"あ", 30, 48, 64);
    GlyphRequest vk = hk;
    vk.vertical = true;
    EXPECT_EQ(GlyphRasterizer::Get().Render(hk).pixels, GlyphRasterizer::Get().Render(vk).pixels);
}
