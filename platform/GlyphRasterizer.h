#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// A rasterised letter cell: 0xAARRGGBB pixels with straight (not
// premultiplied) alpha, row by row, no padding.
struct GlyphImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// What one letter cell shows.
struct GlyphRequest {
    std::string face;     // face name as the game names it
    int emPixels = 0;     // em of the drawn letter in pixels
    std::u32string text;  // usually one character; a tag shown as a letter is longer
    bool vertical = false;
    bool withShadow = true;
    bool withLine = true;
    uint32_t fore = 0;    // ARGB; the drawn alpha is fixed per layer (see Render)
    uint32_t shadow = 0;
    uint32_t line = 0;
    int cellWidth = 0;
    int cellHeight = 0;
};

// Extent of a text as the Windows text-extent call reports it.
struct TextExtent {
    int width = 0;
    int height = 0;
};

// A line of plain text as coverage (0..255 a pixel, row by row) and where
// each character's pen stood.
struct TextLineImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
    // Pen x before each character and after the last (size + 1 entries), in
    // pixels from the left edge, not clipped to the picture.
    std::vector<int> pens;
    // Ascent + descent of the face at the size: the height a text extent reports.
    int lineHeight = 0;
};

// Letters from FreeType outlines, without hinting and without embedded
// bitmaps, so every size looks like the same design. Thread-safe.
class GlyphRasterizer {
public:
    // The rasterizer of the calling thread: the program's shared one, or the
    // thread's own once it asked for one.
    static GlyphRasterizer& Get();
    // Gives the calling thread a rasterizer of its own, with its own
    // FreeType library, fonts and lock, for as long as the thread runs. A
    // worker that draws letters ahead takes one, so it and the frame's
    // thread share no lock: the frame never waits while the worker draws,
    // nor behind a worker the system has put aside.
    static void UseOwnOnThisThread();
    // Closes the calling thread's own rasterizer now, before the thread's
    // end, for a thread whose end someone waits for.
    static void DropOwnOnThisThread();

    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    // Measures a text in the regular weight of the face at a size in points,
    // as the Windows extent call does on a 96 dpi screen: the em is
    // round(points x 96 / 72) pixels, the width the sum of the letters'
    // advances and the height ascent + descent. Faces the engine aliases use
    // the named face's own ascent, descent and half-width advance, so that a
    // substitute lays out like the face the game was made with.
    TextExtent MeasureExtent(const std::string& face, int points, const std::u32string& text);

    // Draws a letter cell, in this order, each layer composited "over" a
    // zeroed cell and clipped to it: the shadow (fill only, offset by a tenth
    // of the em down and right, in the shadow colour at alpha 0x40); the
    // outline, a hair line (0.3 px in the line colour at alpha 0xC0, or 0.2 px
    // in the fore colour when there is no line); the fill in the fore colour,
    // opaque. The letter is bold (the bold design of the face when it has
    // one, else thickened outlines); its pen starts a sixth of the em in from
    // the left, its baseline at the face's ascent. Horizontal letters advance
    // as MeasureExtent counts them: in a face aliased to a monospaced original
    // a one-byte letter takes exactly half the em, its glyph centred in it.
    // Vertical letters are the font's vertical alternates, one em apart.
    GlyphImage Render(const GlyphRequest& request);

    // How far the pen moves past a horizontal letter that Render draws at an
    // em of emPixels, in 64ths of a pixel, when `following` comes next on
    // its line (U'\0' when nothing does yet): the advance HarfBuzz sets the
    // pair with in the bold weight, kerning included, and synthetic bold's
    // thickening where the face has no bold design. Letters are drawn one by
    // one, so ligatures are left out. A one-byte letter of a face aliased to a
    // monospaced original takes exactly its half cell, as in Render.
    int ShapedAdvance(const std::string& face, int emPixels, char32_t c, char32_t following);

    // Draws one line in the regular weight of the face, without shadow or
    // outline, its pen starting at the left edge and its baseline at the
    // face's ascent, clipped to width x height; letters advance as in Render.
    TextLineImage RenderLine(const std::string& face, int emPixels, const std::u32string& text, int width,
                             int height);

    // Unicode's vertical presentation form of a letter (punctuation,
    // brackets), or the letter itself: what vertical text draws in a font
    // that has no vertical alternates of its own.
    static char32_t VerticalForm(char32_t c);

    // Opens the regular and bold fonts a face name resolves to, so that the
    // first letters drawn in it do not wait for its font files to be read.
    void OpenFaces(const std::string& face);
    // Fonts opened so far.
    size_t OpenFaceCount();

    // How many cells were rasterised since start-up, by every rasterizer
    // (the letter cache's tests and benchmarks read it).
    uint64_t RenderCount() const { return s_renderCount.load(std::memory_order_relaxed); }

private:
    GlyphRasterizer();
    struct Face;
    Face* OpenFace(const std::string& file, int index);
    Face* FaceFor(const std::string& face, bool bold, char32_t c, unsigned& glyphIndex, bool& embolden);
    // The same for a letter of vertical text: the font's vertical alternate,
    // or the presentation form when the font has no alternates.
    Face* VerticalFaceFor(const std::string& face, bool bold, char32_t c, unsigned& glyphIndex, bool& embolden);

    std::mutex m_mutex;
    void* m_library = nullptr; // FT_Library
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> m_faces;
    static inline std::atomic<uint64_t> s_renderCount{0};
};

// Composites a colour "over" straight-alpha pixels with per-pixel coverage
// (0..255) scaling the colour's alpha. The reference formula:
// a = A·c/255, out.a = a + dst.a·(1 − a), out.rgb = (rgb·a + dst.rgb·dst.a·(1 − a)) / out.a.
void CompositeOver(uint32_t* pixels, const uint8_t* coverage, size_t count, uint32_t argb);

} // namespace Platform
