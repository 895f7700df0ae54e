#include "platform/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "debug/DebugManager.h"
#include "platform/FontCatalog.h"
#include "platform/VerticalAlternates.h"

namespace Platform {

struct GlyphRasterizer::Face {
    FT_Face face = nullptr;
    // Made when the face first draws a vertical letter.
    std::unique_ptr<VerticalAlternates> vertical;
    // Made when the face first sets a line; HarfBuzz's own OpenType
    // functions read the tables without touching the FreeType face's size.
    hb_font_t* shaper = nullptr;
    ~Face()
    {
        vertical.reset();
        hb_font_destroy(shaper);
        if (face != nullptr)
            FT_Done_Face(face);
    }
    hb_font_t* Shaper()
    {
        if (shaper == nullptr) {
            hb_face_t* tables = hb_ft_face_create_referenced(face);
            shaper = hb_font_create(tables);
            hb_face_destroy(tables);
        }
        return shaper;
    }
    // Ascent and descent over the em as the Windows text calls see them.
    double winAscent = 0.88;
    double winDescent = 0.12;
};

namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// The cell's coverage of one layer, clipped to the cell.
struct Coverage {
    int width;
    int height;
    std::vector<uint8_t> values;
};

void SpanCallback(int y, int count, const FT_Span* spans, void* user)
{
    auto* cov = static_cast<Coverage*>(user);
    // Outlines are placed so that cell row r spans FreeType's y in [-r-1, -r].
    const int row = -y - 1;
    if (row < 0 || row >= cov->height)
        return;
    uint8_t* line = cov->values.data() + static_cast<size_t>(row) * static_cast<size_t>(cov->width);
    for (int i = 0; i < count; ++i) {
        const int x0 = std::max<int>(0, spans[i].x);
        const int x1 = std::min<int>(cov->width, spans[i].x + spans[i].len);
        for (int x = x0; x < x1; ++x)
            line[x] = std::max<uint8_t>(line[x], spans[i].coverage);
    }
}

// Rasterises an outline moved by (dx, dy) cell pixels (26.6) into coverage.
void RenderOutline(FT_Library library, FT_Outline* outline, FT_Pos dx, FT_Pos dy, Coverage& cov)
{
    // Cell y grows downwards, FreeType's upwards.
    FT_Outline_Translate(outline, dx, -dy);
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = SpanCallback;
    params.user = &cov;
    params.clip_box.xMin = 0;
    params.clip_box.yMin = -cov.height;
    params.clip_box.xMax = cov.width;
    params.clip_box.yMax = 0;
    FT_Outline_Render(library, outline, &params);
    FT_Outline_Translate(outline, -dx, dy);
}

// Letters that take half a cell: one byte in code page 932 (ASCII and
// half-width katakana).
bool IsHalfWidth(char32_t c)
{
    return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
}

// Where a letter's glyph stands in its advance and how far the pen moves
// (26.6). A monospaced original gives its one-byte letters exactly half a cell
// whatever the substitute's own advance, with the glyph centred in it as the
// original draws it, so that a line lays out as the game was made.
struct Advance {
    FT_Pos offset;
    FT_Pos width;
    bool halfCell; // the width is the original's, not the substitute's
};

Advance AdvanceOf(const FaceMetrics& named, long em, char32_t c, FT_Pos own)
{
    if (named.halfWidth > 0.0 && IsHalfWidth(c)) {
        const FT_Pos cell = static_cast<FT_Pos>(std::lround(em * named.halfWidth)) * 64;
        return {(cell - own) / 2, cell, true};
    }
    return {0, own, false};
}

// How much synthetic bold thickens a letter and widens its advance: as
// strong as FreeType's own, a 24th of the em.
FT_Pos EmboldenStrength(long em)
{
    return static_cast<FT_Pos>(std::lround(em * 64.0 / 24.0));
}

// Rounds a value that is never negative to the nearest byte.
uint8_t ToByte(double v)
{
    const int r = static_cast<int>(v + 0.5);
    return static_cast<uint8_t>(r > 255 ? 255 : r);
}

} // namespace

void CompositeOver(uint32_t* pixels, const uint8_t* coverage, size_t count, uint32_t argb)
{
    const double srcA = static_cast<double>(argb >> 24) / 255.0;
    const double sr = (argb >> 16) & 0xFF;
    const double sg = (argb >> 8) & 0xFF;
    const double sb = argb & 0xFF;
    for (size_t i = 0; i < count; ++i) {
        if (coverage[i] == 0)
            continue;
        const double a = srcA * coverage[i] / 255.0;
        if (a <= 0.0)
            continue;
        const uint32_t d = pixels[i];
        const double da = static_cast<double>(d >> 24) / 255.0;
        const double keep = da * (1.0 - a);
        const double oa = a + keep;
        const double r = (sr * a + ((d >> 16) & 0xFF) * keep) / oa;
        const double g = (sg * a + ((d >> 8) & 0xFF) * keep) / oa;
        const double b = (sb * a + (d & 0xFF) * keep) / oa;
        pixels[i] = (static_cast<uint32_t>(ToByte(oa * 255.0)) << 24) | (static_cast<uint32_t>(ToByte(r)) << 16)
            | (static_cast<uint32_t>(ToByte(g)) << 8) | ToByte(b);
    }
}

namespace {
thread_local std::unique_ptr<GlyphRasterizer> t_own;
}

GlyphRasterizer& GlyphRasterizer::Get()
{
    if (t_own != nullptr)
        return *t_own;
    static GlyphRasterizer rasterizer;
    return rasterizer;
}

void GlyphRasterizer::UseOwnOnThisThread()
{
    if (t_own == nullptr)
        t_own.reset(new GlyphRasterizer);
}

void GlyphRasterizer::DropOwnOnThisThread() { t_own.reset(); }

namespace {
// For ThreadSanitizer alone. HarfBuzz keeps the languages it has met in one
// list for the whole program and publishes a new entry with atomics of its
// own, which are sound but which the sanitizer cannot see inside the
// uninstrumented library: two threads' rasterizers (the frame's and a
// worker's own) shaping their first letters show as a race on the entry's
// text. Meeting the languages shaping asks for once, behind a guarded
// static, puts that one write before every rasterizer's reads where the
// sanitizer sees it. It costs the rasterizers made after the first one
// check, takes no lock they share and changes nothing in how they draw; a
// suppression would instead have to pass over whatever the sanitizer finds
// inside HarfBuzz, a real race included.
void MeetShapingLanguages()
{
    static const bool met = [] {
        hb_language_get_default();
        hb_language_from_string("ja", -1);
        return true;
    }();
    (void)met;
}
} // namespace

GlyphRasterizer::GlyphRasterizer()
{
    MeetShapingLanguages();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        Debug::DebugManager::Log("GlyphRasterizer: init FreeType failed.\n");
        return;
    }
    m_library = library;
}

GlyphRasterizer::~GlyphRasterizer()
{
    m_faces.clear();
    if (m_library != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

GlyphRasterizer::Face* GlyphRasterizer::OpenFace(const std::string& file, int index)
{
    const auto key = std::make_pair(file, index);
    if (auto it = m_faces.find(key); it != m_faces.end())
        return it->second.get();
    auto face = std::make_unique<Face>();
    if (m_library == nullptr
        || FT_New_Face(static_cast<FT_Library>(m_library), file.c_str(), index, &face->face) != 0) {
        Debug::DebugManager::LogF("GlyphRasterizer: open font \"%s\" failed.\n", file.c_str());
        face->face = nullptr;
        m_faces.emplace(key, nullptr);
        return nullptr;
    }
    FT_Face f = face->face;
    const double upm = f->units_per_EM > 0 ? f->units_per_EM : 1000.0;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 != nullptr && os2->version != 0xFFFF
        && os2->usWinAscent + os2->usWinDescent > 0) {
        face->winAscent = os2->usWinAscent / upm;
        face->winDescent = os2->usWinDescent / upm;
    } else if (f->ascender - f->descender > 0) {
        face->winAscent = f->ascender / upm;
        face->winDescent = -f->descender / upm;
    }
    Face* raw = face.get();
    m_faces.emplace(key, std::move(face));
    return raw;
}

void GlyphRasterizer::OpenFaces(const std::string& face)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const bool bold : {false, true}) {
        const FaceLocation loc = FontCatalog::Get().Resolve(face, bold);
        if (loc.valid)
            OpenFace(loc.file, loc.index);
    }
}

size_t GlyphRasterizer::OpenFaceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faces.size();
}

GlyphRasterizer::Face* GlyphRasterizer::FaceFor(const std::string& name, bool bold, char32_t c, unsigned& glyphIndex,
                                                bool& embolden)
{
    FontCatalog& catalog = FontCatalog::Get();
    const FaceLocation loc = catalog.Resolve(name, bold);
    Face* face = loc.valid ? OpenFace(loc.file, loc.index) : nullptr;
    embolden = loc.needsEmbolden;
    glyphIndex = face != nullptr ? FT_Get_Char_Index(face->face, c) : 0;
    if (glyphIndex != 0 || c < 0x20)
        return face;
    // The face lacks the letter: take it from the first font that has it.
    const FaceLocation fallback = catalog.ResolveFallback(name, bold, c);
    if (fallback.valid) {
        if (Face* other = OpenFace(fallback.file, fallback.index)) {
            const unsigned index = FT_Get_Char_Index(other->face, c);
            if (index != 0) {
                glyphIndex = index;
                embolden = fallback.needsEmbolden;
                return other;
            }
        }
    }
    return face; // glyph 0: the face's missing-letter box
}

TextExtent GlyphRasterizer::MeasureExtent(const std::string& faceName, int points, const std::u32string& text)
{
    TextExtent extent;
    const long em = std::lround(points * 96.0 / 72.0);
    if (em <= 0)
        return extent;
    std::lock_guard<std::mutex> lock(m_mutex);
    const FaceMetrics named = FontCatalog::MetricsOf(faceName);
    Face* primary = nullptr;
    for (char32_t c : text) {
        unsigned index = 0;
        bool embolden = false;
        Face* face = FaceFor(faceName, false, c, index, embolden);
        if (primary == nullptr)
            primary = face;
        if (face == nullptr)
            continue;
        FT_Pos own = 0;
        if (named.halfWidth <= 0.0 || !IsHalfWidth(c)) {
            FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(em));
            if (FT_Load_Glyph(face->face, index, kLoadFlags) != 0)
                continue;
            // Whole pixels per letter, as the Windows extent call adds them.
            own = static_cast<FT_Pos>(std::lround(face->face->glyph->advance.x / 64.0)) * 64;
        }
        extent.width += static_cast<int>(AdvanceOf(named, em, c, own).width / 64);
    }
    if (primary == nullptr) {
        unsigned index = 0;
        bool embolden = false;
        primary = FaceFor(faceName, false, U'あ', index, embolden);
    }
    const double ascent = named.ascent > 0.0 ? named.ascent : (primary != nullptr ? primary->winAscent : 0.88);
    const double descent = named.descent > 0.0 ? named.descent : (primary != nullptr ? primary->winDescent : 0.12);
    extent.height = static_cast<int>(std::lround(em * ascent) + std::lround(em * descent));
    return extent;
}

int GlyphRasterizer::ShapedAdvance(const std::string& faceName, int emPixels, char32_t c, char32_t following)
{
    // Render draws nothing for control characters and moves on by nothing.
    if (emPixels <= 0 || c < 0x20 || c == 0x7F)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const FaceMetrics named = FontCatalog::MetricsOf(faceName);
    if (named.halfWidth > 0.0 && IsHalfWidth(c))
        return static_cast<int>(AdvanceOf(named, emPixels, c, 0).width);
    unsigned index = 0;
    bool embolden = false;
    Face* face = FaceFor(faceName, true, c, index, embolden);
    if (face == nullptr)
        return 0;
    // Kerning is between letters of one font: a follower another font draws
    // sets nothing closer.
    unsigned followingIndex = 0;
    bool followingEmbolden = false;
    const bool pair = following >= 0x20 && following != 0x7F
        && FaceFor(faceName, true, following, followingIndex, followingEmbolden) == face && followingIndex != 0;
    hb_font_t* font = face->Shaper();
    hb_font_set_scale(font, emPixels * 64, emPixels * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    const uint32_t run[2] = {static_cast<uint32_t>(c), static_cast<uint32_t>(following)};
    const int length = pair ? 2 : 1;
    hb_buffer_add_utf32(buffer, run, length, 0, length);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    static const hb_feature_t kSeparateLetters[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(font, buffer, kSeparateLetters, 2);
    unsigned glyphs = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &glyphs);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &glyphs);
    FT_Pos advance = 0;
    // One glyph a letter is what a line of separate cells can show; a font
    // that still merges the pair keeps the letter's own advance.
    if (glyphs == static_cast<unsigned>(length) && infos[0].cluster == 0) {
        advance = positions[0].x_advance;
    } else if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(emPixels)) == 0
               && FT_Load_Glyph(face->face, index, kLoadFlags) == 0) {
        advance = face->face->glyph->advance.x;
    }
    hb_buffer_destroy(buffer);
    if (embolden)
        advance += EmboldenStrength(emPixels);
    return static_cast<int>(advance);
}

GlyphRasterizer::Face* GlyphRasterizer::VerticalFaceFor(const std::string& name, bool bold, char32_t c,
                                                        unsigned& glyphIndex, bool& embolden)
{
    Face* face = FaceFor(name, bold, c, glyphIndex, embolden);
    if (face == nullptr || glyphIndex == 0)
        return face;
    if (face->vertical == nullptr)
        face->vertical = std::make_unique<VerticalAlternates>(face->face);
    if (face->vertical->Available()) {
        glyphIndex = face->vertical->GlyphFor(c, glyphIndex);
        return face;
    }
    // A font without vertical alternates: Unicode's vertical presentation
    // forms, from whichever font has them.
    const char32_t form = VerticalForm(c);
    if (form == c)
        return face;
    unsigned formIndex = 0;
    bool formEmbolden = false;
    Face* formFace = FaceFor(name, bold, form, formIndex, formEmbolden);
    if (formFace == nullptr || formIndex == 0)
        return face;
    glyphIndex = formIndex;
    embolden = formEmbolden;
    return formFace;
}

char32_t GlyphRasterizer::VerticalForm(char32_t c)
{
    switch (c) {
    case U'、': return 0xFE11;
    case U'。': return 0xFE12;
    case U'，': return 0xFE10;
    case U'：': return 0xFE13;
    case U'；': return 0xFE14;
    case U'！': return 0xFE15;
    case U'？': return 0xFE16;
    case U'…': return 0xFE19;
    case U'‥': return 0xFE30;
    case U'—': return 0xFE31;
    case U'（': return 0xFE35;
    case U'）': return 0xFE36;
    case U'｛': return 0xFE37;
    case U'｝': return 0xFE38;
    case U'〔': return 0xFE39;
    case U'〕': return 0xFE3A;
    case U'【': return 0xFE3B;
    case U'】': return 0xFE3C;
    case U'《': return 0xFE3D;
    case U'》': return 0xFE3E;
    case U'〈': return 0xFE3F;
    case U'〉': return 0xFE40;
    case U'「': return 0xFE41;
    case U'」': return 0xFE42;
    case U'『': return 0xFE43;
    case U'』': return 0xFE44;
    default: return c;
    }
}

GlyphImage GlyphRasterizer::Render(const GlyphRequest& request)
{
    GlyphImage image;
    image.width = std::max(0, request.cellWidth);
    image.height = std::max(0, request.cellHeight);
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    image.pixels.assign(count, 0u);
    if (count == 0 || request.emPixels <= 0 || request.text.empty())
        return image;

    std::lock_guard<std::mutex> lock(m_mutex);
    s_renderCount.fetch_add(1, std::memory_order_relaxed);
    auto* library = static_cast<FT_Library>(m_library);
    if (library == nullptr)
        return image;

    Coverage shadow{image.width, image.height, {}};
    Coverage stroke{image.width, image.height, {}};
    Coverage fill{image.width, image.height, {}};
    if (request.withShadow)
        shadow.values.assign(count, 0);
    stroke.values.assign(count, 0);
    fill.values.assign(count, 0);

    const int em = request.emPixels;
    const FaceMetrics named = FontCatalog::MetricsOf(request.face);
    // The Windows path drawing pads a line by a sixth of the em on its left
    // and puts the baseline at the face's cell ascent.
    FT_Pos penX = static_cast<FT_Pos>(std::lround(em * 64.0 / 6.0));
    FT_Pos penY = 0;
    FT_Pos baseline = -1;
    const FT_Pos shadowOffset = static_cast<FT_Pos>(em / 10) * 64;

    FT_Stroker stroker = nullptr;
    FT_Stroker_New(library, &stroker);
    const double penWidth = request.withLine ? 0.3 : 0.2;
    if (stroker != nullptr)
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(penWidth * 64.0 / 2.0)), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);

    for (char32_t c : request.text) {
        // Past the cell's edge nothing more can show (a long tag shown as
        // one letter would otherwise rasterise every character of it).
        if ((request.vertical ? penY / 64 : penX / 64) > (request.vertical ? image.height : image.width))
            break;
        // Control characters have no picture; the face's missing-letter box
        // would be wrong for them.
        if (c < 0x20 || c == 0x7F)
            continue;
        unsigned index = 0;
        bool embolden = false;
        Face* face = request.vertical ? VerticalFaceFor(request.face, true, c, index, embolden)
                                      : FaceFor(request.face, true, c, index, embolden);
        if (face == nullptr)
            continue;
        FT_Face f = face->face;
        if (baseline < 0) {
            const double ascent = named.ascent > 0.0 ? named.ascent : face->winAscent;
            baseline = static_cast<FT_Pos>(std::lround(em * ascent * 64.0));
        }
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(em));
        if (FT_Load_Glyph(f, index, kLoadFlags) != 0 || f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        // A one-byte letter of a monospaced original stands in its half cell
        // where it does in a line, whichever way the text runs.
        const Advance advance = AdvanceOf(named, em, c, f->glyph->advance.x);
        FT_Pos advanceX = advance.width;
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(f->glyph, &glyph) != 0)
            continue;
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        if (embolden) {
            const FT_Pos strength = EmboldenStrength(em);
            FT_Outline_EmboldenXY(outline, strength, strength);
            if (!advance.halfCell)
                advanceX += strength;
        }
        const FT_Pos x = penX + advance.offset;
        const FT_Pos y = baseline + penY;
        if (request.withShadow)
            RenderOutline(library, outline, x + shadowOffset, y + shadowOffset, shadow);
        if (stroker != nullptr) {
            FT_Glyph border = nullptr;
            if (FT_Glyph_Copy(glyph, &border) == 0) {
                if (FT_Glyph_Stroke(&border, stroker, 1) == 0 && border->format == FT_GLYPH_FORMAT_OUTLINE)
                    RenderOutline(library, &reinterpret_cast<FT_OutlineGlyph>(border)->outline, x, y, stroke);
                FT_Done_Glyph(border);
            }
        }
        RenderOutline(library, outline, x, y, fill);
        FT_Done_Glyph(glyph);
        if (request.vertical)
            penY += static_cast<FT_Pos>(em) * 64;
        else
            penX += advanceX;
    }
    if (stroker != nullptr)
        FT_Stroker_Done(stroker);

    if (request.withShadow)
        CompositeOver(image.pixels.data(), shadow.values.data(), count, (request.shadow & 0x00FFFFFFu) | 0x40000000u);
    const uint32_t strokeColor =
        request.withLine ? ((request.line & 0x00FFFFFFu) | 0xC0000000u) : (request.fore | 0xFF000000u);
    CompositeOver(image.pixels.data(), stroke.values.data(), count, strokeColor);
    CompositeOver(image.pixels.data(), fill.values.data(), count, request.fore | 0xFF000000u);
    return image;
}

TextLineImage GlyphRasterizer::RenderLine(const std::string& faceName, int emPixels, const std::u32string& text,
                                          int width, int height)
{
    TextLineImage image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    image.coverage.assign(count, 0);
    image.pens.assign(text.size() + 1, 0);
    if (emPixels <= 0)
        return image;

    std::lock_guard<std::mutex> lock(m_mutex);
    auto* library = static_cast<FT_Library>(m_library);
    const FaceMetrics named = FontCatalog::MetricsOf(faceName);
    unsigned primaryIndex = 0;
    bool embolden = false;
    Face* primary = FaceFor(faceName, false, U'あ', primaryIndex, embolden);
    const double ascent = named.ascent > 0.0 ? named.ascent : (primary != nullptr ? primary->winAscent : 0.88);
    const double descent = named.descent > 0.0 ? named.descent : (primary != nullptr ? primary->winDescent : 0.12);
    image.lineHeight = static_cast<int>(std::lround(emPixels * ascent) + std::lround(emPixels * descent));
    if (library == nullptr)
        return image;

    Coverage cov{image.width, image.height, std::move(image.coverage)};
    const FT_Pos baseline = static_cast<FT_Pos>(std::lround(emPixels * ascent)) * 64;
    FT_Pos pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        image.pens[i] = static_cast<int>(std::lround(pen / 64.0));
        const char32_t c = text[i];
        if (c < 0x20 || c == 0x7F)
            continue;
        unsigned index = 0;
        Face* face = FaceFor(faceName, false, c, index, embolden);
        if (face == nullptr)
            continue;
        FT_Face f = face->face;
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(emPixels));
        if (FT_Load_Glyph(f, index, kLoadFlags) != 0)
            continue;
        const Advance advance = AdvanceOf(named, emPixels, c, f->glyph->advance.x);
        // Letters wholly past the right edge are measured, not drawn.
        if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE && pen / 64 < image.width && count != 0) {
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(f->glyph, &glyph) == 0) {
                RenderOutline(library, &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, pen + advance.offset,
                              baseline, cov);
                FT_Done_Glyph(glyph);
            }
        }
        pen += advance.width;
    }
    image.pens[text.size()] = static_cast<int>(std::lround(pen / 64.0));
    image.coverage = std::move(cov.values);
    return image;
}

} // namespace Platform
