#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/FontCatalog.h"
#include "platform/GlyphRasterizer.h"
#include "platform/VerticalAlternates.h"
#include "tests/support/ShapedLine.h"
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

// The box around the inked pixels of a picture.
struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    double CentreX() const { return (left + right + 1) / 2.0; }
    double CentreY() const { return (top + bottom + 1) / 2.0; }
};

template <class Inked>
InkBox InkOf(int width, int height, Inked inked)
{
    InkBox box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inked(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

InkBox InkOf(const GlyphImage& img)
{
    return InkOf(img.width, img.height, [&](int x, int y) { return Alpha(img.At(x, y)) >= 128; });
}

// A font file opened on its own, read by the test straight from its tables.
class FontFile {
public:
    explicit FontFile(const Platform::FaceLocation& loc)
    {
        FT_Init_FreeType(&m_library);
        if (FT_New_Face(m_library, loc.file.c_str(), loc.index, &m_face) != 0)
            m_face = nullptr;
    }
    ~FontFile()
    {
        if (m_face != nullptr)
            FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FT_Face Face() const { return m_face; }
    unsigned Nominal(char32_t c) const { return FT_Get_Char_Index(m_face, c); }

    // The lookups of one GSUB feature, over every script and language.
    std::vector<unsigned> Lookups(hb_tag_t feature) const
    {
        std::vector<unsigned> out;
        hb_face_t* face = hb_ft_face_create_referenced(m_face);
        const hb_tag_t features[] = {feature, HB_TAG_NONE};
        hb_set_t* lookups = hb_set_create();
        hb_ot_layout_collect_lookups(face, HB_OT_TAG_GSUB, nullptr, nullptr, features, lookups);
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);)
            out.push_back(lookup);
        hb_set_destroy(lookups);
        hb_face_destroy(face);
        return out;
    }

    // Every glyph the feature's lookups put in the place of the glyph: the
    // glyphs that each lookup's substitution closure adds to it.
    std::set<unsigned> Substitutes(hb_tag_t feature, unsigned glyph) const
    {
        std::set<unsigned> out;
        hb_face_t* face = hb_ft_face_create_referenced(m_face);
        for (unsigned lookup : Lookups(feature)) {
            hb_set_t* glyphs = hb_set_create();
            hb_set_add(glyphs, glyph);
            hb_ot_layout_lookup_substitute_closure(face, lookup, glyphs);
            for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(glyphs, &g);)
                if (g != glyph)
                    out.insert(g);
            hb_set_destroy(glyphs);
        }
        hb_face_destroy(face);
        return out;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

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

// A worker that draws letters ahead has a rasterizer of its own: not the one
// the frame's thread draws with (whose lock the frame would otherwise wait
// on), and drawing the same letters, counted with the others.
TEST(GlyphRasterizer, AThreadsOwnRasterizerDrawsWhatTheSharedOneDraws)
{
    const GlyphRequest request = Request("メイリオ", U"薔", 30, 48, 64);
    GlyphRasterizer& shared = GlyphRasterizer::Get();
    const GlyphImage here = shared.Render(request);
    const uint64_t counted = shared.RenderCount();
    GlyphRasterizer* ownBefore = nullptr;
    GlyphRasterizer* own = nullptr;
    GlyphImage there;
    std::thread worker([&] {
        ownBefore = &GlyphRasterizer::Get();
        GlyphRasterizer::UseOwnOnThisThread();
        own = &GlyphRasterizer::Get();
        there = own->Render(request);
    });
    worker.join();
    EXPECT_EQ(ownBefore, &shared);
    EXPECT_NE(own, &shared);
    EXPECT_EQ(&GlyphRasterizer::Get(), &shared);
    ASSERT_EQ(there.width, here.width);
    ASSERT_EQ(there.height, here.height);
    EXPECT_EQ(there.pixels, here.pixels);
    EXPECT_GT(std::count_if(here.pixels.begin(), here.pixels.end(), [](uint32_t p) { return p != 0; }), 100);
    EXPECT_EQ(shared.RenderCount(), counted + 1);
}

// A suite of its own, so that it runs in a process where nothing has shaped
// a letter yet: the reader ahead and the frame's thread each set their first
// vertical letter, and under ThreadSanitizer the second must not be taken
// for a race with the first over what the shaping library keeps for the
// whole program. The second thread follows the first through a relaxed flag,
// which orders nothing for the sanitizer.
TEST(GlyphRasterizerFirstUse, TwoThreadsSettingTheirFirstVerticalLettersDrawTheSame)
{
    GlyphRequest request = Request("メイリオ", U"ー", 40, 60, 64);
    request.vertical = true;
    std::atomic<bool> firstDrew{false};
    GlyphImage first;
    GlyphImage second;
    std::thread a([&] {
        GlyphRasterizer::UseOwnOnThisThread();
        first = GlyphRasterizer::Get().Render(request);
        firstDrew.store(true, std::memory_order_relaxed);
    });
    std::thread b([&] {
        GlyphRasterizer::UseOwnOnThisThread();
        while (!firstDrew.load(std::memory_order_relaxed))
            std::this_thread::yield();
        second = GlyphRasterizer::Get().Render(request);
    });
    a.join();
    b.join();
    const InkBox ink = InkOf(second);
    EXPECT_GT(ink.Height(), 2 * ink.Width()); // the mark stands upright
    EXPECT_EQ(second.pixels, first.pixels);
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
        if (((b.pixels[i] >> 8) & 0xFF) > 0)
            ++greenish;
        // Past the letter's own edge only the line shows: its colour, at
        // most its alpha.
        if (Alpha(a.pixels[i]) == 0 && Alpha(b.pixels[i]) != 0) {
            EXPECT_EQ(Rgb(b.pixels[i]), 0x00FF00u) << i;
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

TEST(GlyphRasterizer, VerticalTextTakesTheGlyphsTheFontsVerticalFeatureNames)
{
    const hb_tag_t vert = HB_TAG('v', 'e', 'r', 't');
    const hb_tag_t vrt2 = HB_TAG('v', 'r', 't', '2');
    // Letters are drawn bold: the fonts are those of the bold request.
    for (const char* faceName : {"メイリオ", "ＭＳ ゴシック"}) {
        const Platform::FaceLocation loc = FontCatalog::Get().Resolve(faceName, true);
        ASSERT_TRUE(loc.valid) << faceName;
        FontFile font(loc);
        ASSERT_NE(font.Face(), nullptr) << loc.file;
        // "vrt2" supersedes "vert" where a font has both.
        const hb_tag_t feature = font.Lookups(vrt2).empty() ? vert : vrt2;
        ASSERT_FALSE(font.Lookups(feature).empty()) << loc.file;
        Platform::VerticalAlternates alternates(font.Face());
        ASSERT_TRUE(alternates.Available());
        for (char32_t c : {U'ー', U'〜', U'～', U'「', U'。', U'、'}) {
            const unsigned nominal = font.Nominal(c);
            ASSERT_NE(nominal, 0u) << faceName << " U+" << std::hex << static_cast<uint32_t>(c);
            const std::set<unsigned> named = font.Substitutes(feature, nominal);
            ASSERT_FALSE(named.empty()) << faceName << " U+" << std::hex << static_cast<uint32_t>(c);
            EXPECT_TRUE(named.count(alternates.GlyphFor(c, nominal)))
                << faceName << " U+" << std::hex << static_cast<uint32_t>(c);
        }
        // A Latin letter has no vertical form in these fonts: it keeps its glyph.
        EXPECT_TRUE(font.Substitutes(feature, font.Nominal(U'A')).empty());
        EXPECT_EQ(alternates.GlyphFor(U'A', font.Nominal(U'A')), font.Nominal(U'A'));
    }
}

TEST(GlyphRasterizer, VerticalLettersStandAsJapaneseReadersExpect)
{
    auto render = [](const char* face, std::u32string text, bool vertical) {
        GlyphRequest r = Request(face, std::move(text), 40, 60, 64);
        r.vertical = vertical;
        return GlyphRasterizer::Get().Render(r);
    };
    for (const char* face : {"メイリオ", "ＭＳ ゴシック"}) {
        // The long-vowel mark and the wave dashes lie flat across a line and
        // stand upright down a column.
        for (std::u32string mark : {U"ー", U"〜", U"～"}) {
            const InkBox across = InkOf(render(face, mark, false));
            const InkBox down = InkOf(render(face, mark, true));
            EXPECT_GT(across.Width(), 2 * across.Height()) << face;
            EXPECT_GT(down.Height(), 2 * down.Width()) << face;
        }
        // The full stop and the comma move from the lower left of the em to
        // its upper right (the em spans the cell from x = 40/6 to 40/6 + 40).
        for (std::u32string stop : {U"。", U"、"}) {
            const InkBox across = InkOf(render(face, stop, false));
            const InkBox down = InkOf(render(face, stop, true));
            EXPECT_LT(across.CentreX(), 6.7 + 20) << face;
            EXPECT_GT(down.CentreX(), 6.7 + 20) << face;
            EXPECT_LT(down.CentreY(), across.CentreY() - 10) << face;
        }
        // The corner bracket turns: its stroke along the top becomes one
        // down the right side.
        const InkBox across = InkOf(render(face, U"「", false));
        const InkBox down = InkOf(render(face, U"「", true));
        EXPECT_GT(across.Height(), across.Width()) << face;
        EXPECT_GT(down.Width(), down.Height()) << face;
        // A letter without a vertical form stands as it does in a line.
        EXPECT_EQ(render(face, U"A", true).pixels, render(face, U"A", false).pixels) << face;
        EXPECT_EQ(render(face, U"漢", true).pixels, render(face, U"漢", false).pixels) << face;
    }
}

TEST(GlyphRasterizer, AFaceWithoutVerticalFormsFallsBackToThePresentationForms)
{
    // DejaVu Sans carries no "vert": its em dash becomes Unicode's vertical
    // em dash, drawn by whichever font has that.
    const Platform::FaceLocation loc = FontCatalog::Get().Resolve("DejaVu Sans", true);
    ASSERT_TRUE(loc.valid);
    ASSERT_NE(std::find(loc.families.begin(), loc.families.end(), "DejaVu Sans"), loc.families.end());
    FontFile font(loc);
    EXPECT_FALSE(Platform::VerticalAlternates(font.Face()).Available());
    GlyphRequest across = Request("DejaVu Sans", U"\uFE31", 40, 60, 64);
    GlyphRequest down = Request("DejaVu Sans", U"—", 40, 60, 64);
    down.vertical = true;
    const GlyphImage drawn = GlyphRasterizer::Get().Render(down);
    EXPECT_EQ(drawn.pixels, GlyphRasterizer::Get().Render(across).pixels);
    const InkBox box = InkOf(drawn);
    EXPECT_GT(box.Height(), 2 * box.Width());
}

TEST(GlyphRasterizer, OneByteLettersOfMonospacedOriginalsTakeHalfTheEm)
{
    const std::u32string line = U"Hi, il MW! 0123";
    constexpr int em = 20; // 15 points
    for (const std::string& face : FontCatalog::AliasedFaces()) {
        const Platform::FaceMetrics named = FontCatalog::MetricsOf(face);
        const Platform::TextLineImage img = GlyphRasterizer::Get().RenderLine(face, em, line, 400, 40);
        ASSERT_EQ(img.pens.size(), line.size() + 1);
        if (named.halfWidth <= 0.0) {
            // A proportional original keeps the substitute's own advances.
            const size_t i = line.find(U'i'), m = line.find(U'M');
            EXPECT_LT(img.pens[i + 1] - img.pens[i], img.pens[m + 1] - img.pens[m]) << face;
            continue;
        }
        const int half = static_cast<int>(std::lround(em * named.halfWidth));
        EXPECT_EQ(half, 10);
        for (size_t i = 0; i < img.pens.size(); ++i)
            EXPECT_EQ(img.pens[i], static_cast<int>(i) * half) << face << " letter " << i;
        // Measuring and drawing agree on where the line ends.
        EXPECT_EQ(GlyphRasterizer::Get().MeasureExtent(face, 15, line).width, img.pens.back()) << face;
        // A narrow letter stands in the middle of its half cell.
        for (size_t i : {line.find(U'i'), line.find(U'l')}) {
            const int from = img.pens[i];
            const InkBox ink = InkOf(img.width, img.height, [&](int x, int y) {
                return x >= from && x < from + half && img.coverage[static_cast<size_t>(y) * img.width + x] >= 128;
            });
            ASSERT_GT(ink.Width(), 0) << face << " letter " << i;
            EXPECT_NEAR(ink.CentreX(), from + half / 2.0, 1.5) << face << " letter " << i;
        }
    }
}

// A letter's shaped advance is HarfBuzz's for it in the bold font it is drawn
// in, before the letter that follows it: kerned pairs set closer, no pair
// merges into a ligature, synthetic bold widens the advance as it widens the
// letter, and a monospaced original's one-byte letter keeps its half cell.
TEST(GlyphRasterizer, ShapedAdvancesAreTheShapersInTheDrawnWeight)
{
    struct Case {
        const char* face;
        int em;
        char32_t c;
        char32_t following;
        const char32_t* reference; // shaped as a run; the advance is its first letter's
    } cases[] = {
        {"メイリオ", 24, U'T', U'o', U"To"},
        {"メイリオ", 24, U'T', U'\0', U"T"},
        {"メイリオ", 24, U'A', U'V', U"AV"},
        {"メイリオ", 24, U'f', U'i', U"fi"},
        {"メイリオ", 13, U'W', U'a', U"Wa"},
        {"ＭＳ Ｐゴシック", 24, U'A', U'\0', U"A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.em) + " " + std::to_string(c.c));
        const Testing::ShapedLine run = Testing::ShapeLine(c.face, c.em, c.reference);
        ASSERT_EQ(run.pens.size(), std::u32string(c.reference).size() + 1);
        const double thickening = run.boldDesign ? 0.0 : std::lround(c.em * 64.0 / 24.0) / 64.0;
        const double expected = run.pens[1] + thickening;
        EXPECT_NEAR(GlyphRasterizer::Get().ShapedAdvance(c.face, c.em, c.c, c.following) / 64.0, expected, 1.0 / 64);
    }
    const int alone = GlyphRasterizer::Get().ShapedAdvance("メイリオ", 24, U'T', U'\0');
    EXPECT_LT(GlyphRasterizer::Get().ShapedAdvance("メイリオ", 24, U'T', U'o'), alone - 32) << "T and o are kerned";
    EXPECT_TRUE(FontCatalog::Get().Resolve("ＭＳ Ｐゴシック", true).needsEmbolden);
    EXPECT_EQ(GlyphRasterizer::Get().ShapedAdvance("ＭＳ ゴシック", 22, U'i', U'W'), 11 * 64);
    EXPECT_EQ(GlyphRasterizer::Get().ShapedAdvance("メイリオ", 24, U'\t', U'a'), 0);
    EXPECT_EQ(GlyphRasterizer::Get().ShapedAdvance("メイリオ", 0, U'a', U'\0'), 0);
}
