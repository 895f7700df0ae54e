// Generates the demo's pictures from demo/pictures/pictures.txt: each line
// names a file below the texture folder, a generator, a size and colours.
// Everything is drawn here from code; no picture comes from elsewhere.
//
//   qvpicgen <list file> <texture folder>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <tuple>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/GlyphRasterizer.h"
#include "platform/ImageCodec.h"
#include "util/Cp932.h"

namespace {

struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
    uint32_t& At(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }

    // Source-over with straight alpha, coverage 0..1.
    void Blend(int x, int y, uint32_t rgb, double alpha)
    {
        if (x < 0 || y < 0 || x >= w || y >= h || alpha <= 0)
            return;
        alpha = std::min(alpha, 1.0);
        uint32_t& d = At(x, y);
        const double da = (d >> 24) / 255.0;
        const double oa = alpha + da * (1 - alpha);
        uint32_t out = static_cast<uint32_t>(std::lround(oa * 255)) << 24;
        for (int s = 0; s < 24; s += 8) {
            const double sc = (rgb >> s) & 0xFF, dc = (d >> s) & 0xFF;
            const double c = oa > 0 ? (sc * alpha + dc * da * (1 - alpha)) / oa : 0;
            out |= static_cast<uint32_t>(std::lround(std::clamp(c, 0.0, 255.0))) << s;
        }
        d = out;
    }
    void Ellipse(double cx, double cy, double rx, double ry, uint32_t rgb, double alpha = 1)
    {
        for (int y = std::max(0, static_cast<int>(cy - ry - 2)); y < std::min(h, static_cast<int>(cy + ry + 2)); ++y)
            for (int x = std::max(0, static_cast<int>(cx - rx - 2)); x < std::min(w, static_cast<int>(cx + rx + 2)); ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                const double d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
                Blend(x, y, rgb, alpha * std::clamp(0.5 - d, 0.0, 1.0));
            }
    }
    void RoundRect(double x0, double y0, double x1, double y1, double r, uint32_t rgb, double alpha = 1)
    {
        for (int y = std::max(0, static_cast<int>(y0)); y < std::min(h, static_cast<int>(y1) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(x0)); x < std::min(w, static_cast<int>(x1) + 1); ++x) {
                const double px0 = x + 0.5, py0 = y + 0.5;
                const double qx = std::max({x0 + r - px0, px0 - (x1 - r), 0.0});
                const double qy = std::max({y0 + r - py0, py0 - (y1 - r), 0.0});
                const double d = std::sqrt(qx * qx + qy * qy) - r;
                Blend(x, y, rgb, alpha * std::clamp(0.5 - d, 0.0, 1.0));
            }
    }
};

uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const double c = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
        out |= static_cast<uint32_t>(std::lround(c)) << s;
    }
    return out;
}

uint32_t Col(const std::vector<uint32_t>& c, size_t i, uint32_t fallback) { return i < c.size() ? c[i] : fallback; }

// The pictures' own repeatable numbers in [0, 1]: a linear congruential
// sequence, so a picture comes out the same on every machine.
class UnitSequence {
public:
    explicit UnitSequence(uint32_t seed) : m_seed(seed) {}
    double operator()()
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return ((m_seed >> 16) & 0x7FFF) / 32767.0;
    }

private:
    uint32_t m_seed;
};

void Label(Canvas& k, const std::string& text, double cx, double cy, int dot, uint32_t rgb, double alpha,
           double maxWidth = 0);
size_t LabelCells(const std::string& utf8);
void Lettering(Canvas& k, const std::vector<std::string>& lines, double cx, double top, int dot, uint32_t rgb);

// Where a sky's sun stands, in parts of the picture's width and height, and
// its radius in pixels: the glow over the title's sky rises from the same spot.
constexpr double kSunX = 0.78, kSunY = 0.42, kSunRadius = 46;

// A landscape: sky, sun and three hills. Given lines, the first is written
// large near the top (a screen's title) and the others below it, each on a
// shadow, so that a title or notice reads over the picture. A menu's ground
// ("hills") has no sun: its translucent panels would show it through.
void Sky(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& lines, bool sun = true)
{
    const uint32_t top = Col(c, 0, 0x4a78c8), horizon = Col(c, 1, 0xf4c8a0), ground = Col(c, 2, 0x3c7850);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.At(x, y) = 0xFF000000u | Mix(top, horizon, std::pow(static_cast<double>(y) / k.h, 1.6));
    if (sun)
        k.Ellipse(k.w * kSunX, k.h * kSunY, kSunRadius, kSunRadius, 0xfff4d8);
    for (int layer = 0; layer < 3; ++layer) {
        const uint32_t g = Mix(ground, horizon, 0.45 - layer * 0.2);
        for (int x = 0; x < k.w; ++x) {
            const double t = static_cast<double>(x) / k.w;
            const double top = k.h * (0.58 + layer * 0.1) + std::sin(t * (5 + layer * 3) + layer) * k.h * 0.05;
            for (int y = static_cast<int>(top); y < k.h; ++y)
                k.Blend(x, y, g, std::clamp(y + 1 - top, 0.0, 1.0));
        }
    }
    if (!lines.empty())
        Lettering(k, lines, k.w / 2.0, k.h * 0.16, std::max(2, k.w / 256), Col(c, 3, 0xfffaf0));
}

void Body(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t skin = Col(c, 0, 0xe8c4a8), dress = Col(c, 1, 0xc05068), hair = Col(c, 2, 0x402830);
    const double cx = k.w / 2.0;
    k.Ellipse(cx, 150, 95, 110, hair);                        // hair behind
    k.RoundRect(cx - 120, 300, cx + 120, k.h + 40, 90, dress); // dress
    k.RoundRect(cx - 28, 230, cx + 28, 320, 20, skin);        // neck
    k.Ellipse(cx, 170, 78, 92, skin);                         // face
    k.Ellipse(cx, 98, 86, 50, hair);                          // fringe
    k.Ellipse(cx - 96, 210, 26, 110, hair);
    k.Ellipse(cx + 96, 210, 26, 110, hair);
}

// Four mouth and cheek cells of 96 x 96 for the face layer.
void Face(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t line = Col(c, 1, 0x402830);
    for (int cell = 0; cell < k.w / 96; ++cell) {
        const double cx = cell * 96 + 48;
        k.Ellipse(cx - 30, 40, 12, 6, 0xf09090, 0.5); // cheeks
        k.Ellipse(cx + 30, 40, 12, 6, 0xf09090, 0.5);
        k.Ellipse(cx, 62, 6 + cell * 2, 1.5 + cell * 2.5, line); // mouth opening wider per cell
    }
}

// Eye cells of 64 x 32: open, half, closed, smile.
void Eyes(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t iris = Col(c, 0, 0x305080);
    for (int cell = 0; cell < k.w / 64; ++cell) {
        const double x0 = cell * 64;
        for (double ex : {x0 + 16, x0 + 48}) {
            const double open = cell == 0 ? 1.0 : cell == 1 ? 0.5 : 0.08;
            k.Ellipse(ex, 16, 10, 12 * open, 0xffffff);
            k.Ellipse(ex, 16, 6, 9 * open, iris);
            k.Ellipse(ex, 16 - 12 * open, 11, 2, 0x402830);
        }
    }
}

// A translucent frame; given lines, they are written inside it in the
// third colour (a page of text, a locked slot's word). An opaque one
// (`opaque`) is square, so that nothing shows through at its corners.
void Window(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& lines, bool opaque = false)
{
    if (opaque)
        std::fill(k.px.begin(), k.px.end(), 0xFF000000u | Col(c, 0, 0x182038));
    else
        k.RoundRect(0, 0, k.w - 1, k.h - 1, std::min(18, k.h / 3), Col(c, 0, 0x182038), 0.78);
    k.RoundRect(6, 6, k.w - 7, 10, 2, Col(c, 1, 0xa0b0e0), 0.6);
    k.RoundRect(6, k.h - 11, k.w - 7, k.h - 7, 2, Col(c, 1, 0xa0b0e0), 0.6);
    if (lines.empty())
        return;
    // The largest lettering that fits, a heading (the first of several lines)
    // twice the size of the rest.
    const int n = static_cast<int>(lines.size());
    const int rows = n > 1 ? n + 1 : n;
    int dot = std::min(3, (k.h - 24) / (rows * 11));
    for (int i = 0; i < n; ++i) {
        const int letters = static_cast<int>(LabelCells(lines[static_cast<size_t>(i)])) * (i == 0 && n > 1 ? 12 : 6);
        dot = std::min(dot, (k.w - 24) / std::max(1, letters));
    }
    dot = std::max(1, dot);
    Lettering(k, lines, k.w / 2.0, (k.h - static_cast<double>(rows) * 11 * dot) / 2 + dot, dot, Col(c, 2, 0xffffff));
}

// A rounded plate with a gold rule along its foot, clear of any lettering
// laid over it. Given labels, the plate is cut into as many cells side by
// side (or stacked, for a plate taller than wide per cell), each with its
// label: the name plates that a screen shows one cell of. A given `dot`
// letters every label at that size (each still narrowed to its cell).
void Plate(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& labels, int dot = 0)
{
    const int n = std::max<int>(1, static_cast<int>(labels.size()));
    const bool stacked = !labels.empty() && k.h / n >= 24 && k.w < k.h * n * 3;
    const int cw = stacked ? k.w : k.w / n, ch = stacked ? k.h / n : k.h;
    size_t longest = 1;
    for (const std::string& label : labels)
        longest = std::max(longest, LabelCells(label));
    if (dot <= 0)
        dot = std::max(1, std::min((ch - 8) / 9, static_cast<int>((cw - 12) / (longest * 6))));
    for (int i = 0; i < n; ++i) {
        const double x0 = stacked ? 0 : i * cw, y0 = stacked ? i * ch : 0;
        k.RoundRect(x0, y0, x0 + cw - 1, y0 + ch - 1, std::min(ch, cw) / 2.0, Col(c, 0, 0x203050), 0.85);
        k.RoundRect(x0 + 8, y0 + ch - 4, x0 + cw - 9, y0 + ch - 3, 1, Col(c, 1, 0xe0c890), 0.8);
        if (!labels.empty())
            Label(k, labels[static_cast<size_t>(i)], x0 + cw / 2.0, y0 + ch / 2.0 - 1, dot, Col(c, 2, 0xfff8e8), 1.0,
                  cw - 12);
    }
}

// A one-line text field: a light box inside a darker rim.
void Field(Canvas& k, const std::vector<uint32_t>& c)
{
    k.RoundRect(0, 0, k.w - 1, k.h - 1, 8, Col(c, 1, 0x405070), 0.95);
    k.RoundRect(3, 3, k.w - 4, k.h - 4, 6, Col(c, 0, 0xf8f6ee), 1.0);
}

std::u32string Codepoints(const std::string& utf8)
{
    std::u32string text;
    for (size_t i = 0; i < utf8.size();)
        text.push_back(Utility::NextCodepoint(utf8, i));
    return text;
}

// How many cells a label's width is reckoned in: a letter of
// the Japanese scripts counts two, as it is drawn about twice as wide.
size_t LabelCells(const std::string& utf8)
{
    size_t cells = 0;
    for (const char32_t c : Codepoints(utf8))
        cells += c < 0x80 ? 1 : 2;
    return std::max<size_t>(cells, 1);
}

// Labels are drawn in the game's own face, found through fontconfig and
// drawn by the engine's FreeType rasteriser.
constexpr const char* kLabelFace = "メイリオ";

// A label centred on (cx, cy), its letters about as tall as 7 x `dot`
// pixels and never wider than `maxWidth`, or than 6 x `dot` pixels a cell
// that LabelCells reckons for it when no width is given.
void Label(Canvas& k, const std::string& text, double cx, double cy, int dot, uint32_t rgb, double alpha,
           double maxWidth)
{
    // A button draws its label once for each of its looks: each line is
    // laid out once.
    static std::map<std::tuple<std::string, int, double>, Platform::TextLineImage> drawn;
    auto found = drawn.find({text, dot, maxWidth});
    if (found == drawn.end()) {
        const std::u32string letters = Codepoints(text);
        const double budget = maxWidth > 0 ? maxWidth : static_cast<double>(LabelCells(text)) * 6 * dot;
        Platform::GlyphRasterizer& glyphs = Platform::GlyphRasterizer::Get();
        int em = std::max(10, static_cast<int>(std::lround(9.0 * dot)));
        Platform::TextLineImage probe = glyphs.RenderLine(kLabelFace, em, letters, 1, 1);
        while (em > 8 && probe.pens.back() > budget)
            probe = glyphs.RenderLine(kLabelFace, --em, letters, 1, 1);
        found = drawn.emplace(std::tuple{text, dot, maxWidth}, glyphs.RenderLine(kLabelFace, em, letters, probe.pens.back() + em / 2,
                                                                      probe.lineHeight + em / 4))
                    .first;
    }
    const Platform::TextLineImage& line = found->second;
    // Centred on the ink, so that a label sits alike in its cell whatever
    // the font's ascent and descent.
    int x0 = line.width, x1 = -1, y0 = line.height, y1 = -1;
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            if (line.coverage[static_cast<size_t>(y) * line.width + x] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return;
    const int left = static_cast<int>(std::lround(cx - (x0 + x1 + 1) / 2.0));
    const int top = static_cast<int>(std::lround(cy - (y0 + y1 + 1) / 2.0));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            k.Blend(left + x, top + y, rgb, alpha * line.coverage[static_cast<size_t>(y) * line.width + x] / 255.0);
}

// A landscape with the screen's name in its lower left corner, where the
// screens that fill the rest with slots leave room for it.
void SkyCorner(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& lines)
{
    Sky(k, c, {});
    for (size_t i = 0; i < lines.size(); ++i) {
        const double width = (static_cast<double>(lines[i].size()) * 6 - 1) * 3;
        Lettering(k, {lines[i]}, 8 + width / 2, k.h - 33, 3, Col(c, 3, 0xfffaf0));
    }
}

// The separators a saved date is read by, drawn into the frame because
// the screens draw only its digits: a slash centred on (cx, cy), and a
// colon centred on (cx, cy + 4.5).
void DateSlash(Canvas& k, double cx, double cy, uint32_t ink)
{
    for (int i = -8; i <= 8; ++i)
        k.Ellipse(cx - i * 0.35, cy + i, 0.9, 0.9, ink, 1.0);
}

void TimeColon(Canvas& k, double cx, double cy, uint32_t ink)
{
    k.Ellipse(cx, cy, 1.5, 1.5, ink, 1.0);
    k.Ellipse(cx, cy + 9, 1.5, 1.5, ink, 1.0);
}

// A save slot's frame with the date's and the time's separators between
// the places of their digits: a slash after the year and the month at
// x 265 and 320 on the date's row (y 43), a colon at x 230 on the time's
// row (y 68).
void SaveBox(Canvas& k, const std::vector<uint32_t>& c)
{
    Window(k, c, {});
    const uint32_t ink = Col(c, 2, 0xf8f0e0);
    DateSlash(k, 265, 43, ink);
    DateSlash(k, 320, 43, ink);
    TimeColon(k, 230, 64, ink);
}

// A row of the quick-load list: the frame with the date's slashes between
// year, month and day (x 185 and 235) and the time's colon (x 345), centred
// on the digits' row at y 25.
void QuickLoadBox(Canvas& k, const std::vector<uint32_t>& c)
{
    Window(k, c, {});
    const uint32_t ink = Col(c, 1, 0xe0c890);
    DateSlash(k, 185, 25, ink);
    DateSlash(k, 235, 25, ink);
    TimeColon(k, 345, 21, ink);
}

// A menu screen's ground over the paused game: a veil that dims the game
// and, given a bar colour, across the foot an opaque bar that the screen's
// own buttons stand on, so that none of the message window's buttons shows
// under them. Colours: veil, bar, the bar's rule. `cover` is how much of
// the game the veil hides: all of it for a screen whose rows of text would
// otherwise lie over the window's own letters.
void Veil(Canvas& k, const std::vector<uint32_t>& c, double cover = 0.72)
{
    constexpr int kBar = 60;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.Blend(x, y, Col(c, 0, 0x080c18), cover);
    if (c.size() < 2)
        return;
    for (int y = k.h - kBar; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.At(x, y) = 0xFF000000u | Mix(Col(c, 1, 0x182038), 0x000000, static_cast<double>(y - (k.h - kBar)) / kBar * 0.4);
    for (int x = 0; x < k.w; ++x)
        k.At(x, k.h - kBar) = 0xFF000000u | Col(c, 2, 0xa0b0e0);
}

// The book gallery's covers in cells of 180 x 208, three a row: each book
// its own cloth, title and emblem (a sun, a moon, a star, a flower, a wave,
// a leaf by turns). Titles: the labels, in display order.
void BookCovers(Canvas& k, const std::vector<std::string>& titles)
{
    static const uint32_t cloth[] = {0xb04a3a, 0x2c4a7a, 0x3f6b45, 0x7a4a8a, 0x8a6a2a, 0x2a6a70};
    static const uint32_t gilt = 0xf0d890;
    for (size_t i = 0; i < titles.size() && i < 6; ++i) {
        const double x0 = static_cast<double>(i % 3) * 180, y0 = static_cast<double>(i / 3) * 208;
        const uint32_t base = cloth[i];
        for (int y = 0; y < 208; ++y)
            for (int x = 0; x < 180; ++x)
                k.At(static_cast<int>(x0) + x, static_cast<int>(y0) + y) =
                    0xFF000000u | Mix(Mix(base, 0xffffff, 0.12), Mix(base, 0, 0.35), static_cast<double>(y) / 208);
        k.RoundRect(x0, y0, x0 + 14, y0 + 207, 2, Mix(base, 0, 0.45), 1.0);     // the spine
        k.RoundRect(x0 + 24, y0 + 12, x0 + 168, y0 + 14, 1, gilt, 0.9);          // rules
        k.RoundRect(x0 + 24, y0 + 193, x0 + 168, y0 + 195, 1, gilt, 0.9);
        // Emblem and title stand high enough to leave the illustration
        // button room between the title and the lower rule.
        const double cx = x0 + 96, cy = y0 + 66;
        switch (i % 6) {
        case 0: // sun
            k.Ellipse(cx, cy, 26, 26, gilt, 0.95);
            for (int r = 0; r < 12; ++r) {
                const double a = r * 3.14159265358979 / 6;
                k.Ellipse(cx + std::cos(a) * 36, cy + std::sin(a) * 36, 4, 4, gilt, 0.9);
            }
            break;
        case 1: // moon
            k.Ellipse(cx, cy, 30, 30, gilt, 0.95);
            k.Ellipse(cx + 13, cy - 8, 26, 26, Mix(Mix(base, 0xffffff, 0.12), Mix(base, 0, 0.35), (cy - 8 - y0) / 208), 1.0);
            break;
        case 2: // star
            for (int r = 0; r < 5; ++r) {
                const double a = -3.14159265358979 / 2 + r * 2 * 3.14159265358979 / 5;
                for (double t = 0; t <= 1.0; t += 0.05)
                    k.Ellipse(cx + std::cos(a) * 34 * t, cy + std::sin(a) * 34 * t, 7 * (1 - t) + 1.5, 7 * (1 - t) + 1.5, gilt, 0.95);
            }
            break;
        case 3: // flower
            for (int r = 0; r < 5; ++r) {
                const double a = r * 2 * 3.14159265358979 / 5;
                k.Ellipse(cx + std::cos(a) * 18, cy + std::sin(a) * 18, 13, 13, gilt, 0.9);
            }
            k.Ellipse(cx, cy, 9, 9, Mix(base, 0, 0.3), 1.0);
            break;
        case 4: // waves
            for (int w = 0; w < 3; ++w)
                for (int x = -34; x <= 34; ++x)
                    k.Ellipse(cx + x, cy - 16 + w * 16 + std::sin(x / 7.0) * 5, 2, 2, gilt, 0.95);
            break;
        default: // leaf
            k.Ellipse(cx, cy, 18, 34, gilt, 0.95);
            for (int y = -30; y <= 30; ++y)
                k.Ellipse(cx, cy + y, 1, 1, Mix(base, 0, 0.3), 1.0);
            break;
        }
        Label(k, titles[i], cx, y0 + 126, 3, gilt, 1.0, 140);
    }
}

// Name plates cut by a screen at fixed places: the plate of index i (the
// labels in index order) stands at x 528, 440, 354, 264, 176, 88, 0 and is
// 88 x `cellH`. The picture gallery names its pages so, the side-story list
// its groups. The plates stand side by side as tabs, so every name is
// lettered at one size: the largest at which the longest name fits its cell,
// reckoned at a Japanese letter's real width (9 x dot for two cells), so that
// a long name ("ムービー") is not shrunk below the others by a cautious guess.
void NameCells(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& labels, int cellH)
{
    static const int places[] = {528, 440, 354, 264, 176, 88, 0};
    size_t longest = 1;
    for (const std::string& label : labels)
        longest = std::max(longest, LabelCells(label));
    const int dot = std::max(1, std::min((cellH - 8) / 9, static_cast<int>((88 - 12) / (longest * 4.5))));
    for (size_t i = 0; i < labels.size() && i < std::size(places); ++i) {
        Canvas cell(88, cellH);
        Plate(cell, c, {labels[i]}, dot);
        for (int y = 0; y < cellH; ++y)
            for (int x = 2; x < 86; ++x)
                k.Blend(places[i] + x, y, cell.At(x, y) & 0xFFFFFFu, (cell.At(x, y) >> 24) / 255.0);
    }
}

// The side-story list's parts: the groups' name plates along the top (40
// high) and the page numbers 1 to 4 in 40 x 28 cells from (104, 188) down.
void MemoryParts(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& labels)
{
    NameCells(k, c, labels, 40);
    for (int page = 0; page * 28 + 188 + 28 <= k.h; ++page) {
        const double top = 188 + 28.0 * page;
        k.RoundRect(106, top + 2, 141, top + 25, 8, Col(c, 0, 0x203050), 0.85);
        Label(k, std::to_string(page + 1), 124, top + 14, 2, Col(c, 2, 0xffffff), 1.0);
    }
}

// Lines centred on cx from `top` down, each on a soft shadow.
void Lettering(Canvas& k, const std::vector<std::string>& lines, double cx, double top, int dot, uint32_t rgb)
{
    double y = top;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int size = i == 0 && lines.size() > 1 ? dot * 2 : dot;
        Label(k, lines[i], cx + 1, y + 3.5 * size + 1, size, 0x000000, 0.6);
        Label(k, lines[i], cx, y + 3.5 * size, size, rgb, 1.0);
        y += size * 11;
    }
}

// Writes text top to bottom in one column centred on cx, from `top`.
void VerticalLabel(Canvas& k, const std::string& text, double cx, double top, int dot, uint32_t rgb, double alpha)
{
    // A Japanese letter takes a little more height than a capital, and
    // punctuation and the long-vowel mark turn upright as vertical text has
    // them.
    double y = top;
    for (size_t i = 0; i < text.size();) {
        const size_t from = i;
        const char32_t c = Utility::NextCodepoint(text, i);
        const double pitch = (c < 0x80 ? 9.0 : 10.0) * dot;
        std::string letter = text.substr(from, i - from);
        if (const char32_t upright = Platform::GlyphRasterizer::VerticalForm(c); upright != c) {
            letter.clear();
            Utility::AppendUtf8(letter, upright);
        }
        Label(k, letter, cx, y + (pitch - 2 * dot) / 2, dot, rgb, alpha);
        y += pitch;
    }
}

// Columns of vertical captions side by side, one a label, each drawn in
// `states` looks one column apart (normal, under the pointer, checked):
// the voice gallery's title strips and the settings' explanations, which
// the screens cut one column of. Colours: plate, lit plate, lettering.
void VerticalCaptions(Canvas& k, const std::vector<uint32_t>& c, int states, const std::vector<std::string>& labels)
{
    if (labels.empty() || states < 1)
        return;
    const int columns = static_cast<int>(labels.size()) * states;
    const int cw = k.w / columns;
    const uint32_t plate = Col(c, 0, 0x203050), lit = Col(c, 1, 0xe0c890), ink = Col(c, 2, 0xffffff);
    const int dot = std::max(1, std::min((cw - 6) / 5, 2));
    for (int col = 0; col < columns; ++col) {
        const int state = col % states;
        const std::string& text = labels[static_cast<size_t>(col / states)];
        const uint32_t fill = state == 0 ? plate : state == 1 ? lit : Mix(lit, 0xffffff, 0.35);
        k.RoundRect(col * cw + 1, 1, col * cw + cw - 2, k.h - 2, std::min(cw / 2.0 - 1, 8.0), fill, 0.9);
        VerticalLabel(k, text, col * cw + cw / 2.0, 8, dot, state == 0 ? ink : plate, 1.0);
    }
}

// A labelled button of the game screens: four looks stacked (normal, hover,
// pressed or checked, disabled); the label is the file name's last part after
// "_", in capitals ("title_Start.png" reads START). Colours: plate, lit plate,
// label.
// Given labels, they replace the file name's and stand in columns side by
// side, one button a label, all lettered at one size. A first label
// "dot=N" fixes that size instead, so that buttons of one row whose words
// differ in length read alike.
void LabelButton(Canvas& k, const std::vector<uint32_t>& c, const std::string& path, std::vector<std::string> labels)
{
    int fixedDot = 0;
    if (!labels.empty() && labels.front().rfind("dot=", 0) == 0) {
        fixedDot = std::atoi(labels.front().c_str() + 4);
        labels.erase(labels.begin());
    }
    if (labels.empty()) {
        std::string label = std::filesystem::path(path).stem().string();
        labels.push_back(label.substr(label.rfind('_') + 1));
    }
    size_t longest = 1;
    for (std::string& label : labels) {
        for (char& ch : label)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        longest = std::max(longest, LabelCells(label));
    }
    const int cell = k.h / 4, cw = k.w / static_cast<int>(labels.size());
    const uint32_t plate = Col(c, 0, 0x304870), lit = Col(c, 1, 0x5078b0), mark = Col(c, 2, 0xf0f0f0);
    const uint32_t fills[4] = {plate, lit, Mix(lit, 0xffffff, 0.35), Mix(plate, 0x808080, 0.7)};
    const int dot = fixedDot > 0 ? fixedDot : std::max(1, std::min(cell / 12, static_cast<int>(cw / (longest * 6 + 4))));
    for (size_t b = 0; b < labels.size(); ++b) {
        const double left = static_cast<double>(b) * cw;
        for (int s = 0; s < 4; ++s) {
            const double top = s * cell;
            k.RoundRect(left + 2, top + 2, left + cw - 3, top + cell - 3, std::min(cell, cw) / 4.0, fills[s], 0.95);
            if (labels[b] != "(NONE)")
                Label(k, labels[b], left + cw / 2.0, top + cell / 2.0, dot, s == 2 ? Col(c, 0, 0x304870) : mark,
                      s == 3 ? 0.45 : 1.0, cw - 8);
        }
    }
}

// A round mark in a button's picture: four square looks stacked (normal,
// hover, pressed, disabled), the first three alike, so that pointing at it
// or pressing it promises nothing; it does nothing. The mark is a ring with
// a filled middle, a seal; the disabled look (a locked item's) is the ring
// alone, faint. Colours: ring, middle.
void RoundMark(Canvas& k, const std::vector<uint32_t>& c)
{
    const int cell = k.h / 4;
    const double cx = k.w / 2.0, outer = std::min(k.w, cell) / 2.0 - 2, inner = outer - 2.5;
    const uint32_t ring = Col(c, 0, 0xa08050), middle = Col(c, 1, 0x7a3a28);
    for (int s = 0; s < 4; ++s) {
        const double cy = s * cell + cell / 2.0;
        for (int y = s * cell; y < (s + 1) * cell; ++y)
            for (int x = 0; x < k.w; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                const double disc = std::clamp(outer + 0.5 - d, 0.0, 1.0);
                const double hole = std::clamp(inner + 0.5 - d, 0.0, 1.0);
                if (s == 3) {
                    k.Blend(x, y, ring, 0.45 * (disc - hole));
                    continue;
                }
                k.Blend(x, y, ring, disc);
                k.Blend(x, y, middle, std::clamp(inner - 1.5 + 0.5 - d, 0.0, 1.0));
            }
    }
}

// A page of the staff roll, named by its file: "01" .. "05" are 1024-pixel
// strips of credits on a transparent ground (they rise over a black
// screen), "end" is the opaque closing picture. Colours: lettering, ground
// of the closing picture.
void Credits(Canvas& k, const std::vector<uint32_t>& c, const std::string& path)
{
    static const std::vector<std::vector<std::string>> pages = {
        {"朝の約束", "スタッフ"},
        {"シナリオ", "水森 灯子"},
        {"原画・背景", "七瀬 こはる"},
        {"音楽・効果音", "葉月 奏"},
        {"ご覧いただき", "ありがとうございました", "制作 PAVON"},
    };
    const std::string stem = std::filesystem::path(path).stem().string();
    const uint32_t ink = Col(c, 0, 0xf0e8d0);
    if (stem == "end") {
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
                k.At(x, y) = 0xFF000000u | Col(c, 1, 0x101018);
        Label(k, "おわり", k.w / 2.0, k.h / 2.0, 8, ink, 1.0);
        return;
    }
    const size_t page = static_cast<size_t>(std::max(1, std::atoi(stem.c_str()))) - 1;
    const std::vector<std::string>& lines = pages[std::min(page, pages.size() - 1)];
    for (size_t i = 0; i < lines.size(); ++i)
        Label(k, lines[i], k.w / 2.0, k.h * (0.4 + 0.15 * static_cast<double>(i)), i == 0 ? 7 : 5, ink, 1.0);
}

// The save screens' glyphs in cells of 20 x k.h pixels: the digits 0 to 9,
// one dash (each digit of an empty slot's date), then one emblem a further
// colour (the routes, the last one for an empty slot).
void Glyphs(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t ink = Col(c, 0, 0xf8f0e0);
    for (int d = 0; d < 10; ++d)
        Label(k, std::to_string(d), d * 20 + 10, k.h / 2.0, 2, ink, 1.0);
    k.RoundRect(204, k.h / 2.0 - 1, 215, k.h / 2.0 + 1, 1, ink, 0.8);
    for (size_t e = 1; e < c.size(); ++e) {
        const double cx = (10 + static_cast<double>(e)) * 20 + 10;
        k.Ellipse(cx, k.h / 2.0, 8, 8, c[e], 1.0);
    }
}

// The status screen's parts: the gauge digits in 56 x 48 cells from (132, 0)
// (0 to 4, then 5 to 9 a row lower), each drawn in its cell's left 36 pixels
// (the counters show that much of a cell, so three fit under one gauge);
// the gauge picture at x 420 (40 wide, its full height 200); and the soul
// digits from (448, 348) running 1 to 9 and then 0, centred in their cells.
void StatusParts(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t ink = Col(c, 0, 0xf8f0e0);
    for (int d = 0; d < 10; ++d) {
        Label(k, std::to_string(d), 132 + 56 * (d % 5) + 18, 48 * (d / 5) + 24, 4, ink, 1.0);
        const int n = d == 0 ? 10 : d;
        Label(k, std::to_string(d), 448 + 56 * ((n - 1) % 5) + 28, 348 + 48 * ((n - 1) / 5) + 24, 4,
              Col(c, 1, 0xf0c060), 1.0);
    }
    for (int y = 0; y < 200; ++y) {
        const uint32_t shade = Mix(Col(c, 2, 0xe05080), Col(c, 1, 0xf0c060), y / 199.0);
        for (int x = 420; x < 460; ++x)
            k.Blend(x, y, x == 420 || x == 459 ? Mix(shade, 0xffffff, 0.4) : shade, 1.0);
    }
}

// Square cells side by side, one a colour, each with its number, or with
// its label when labels are given: the backlog's speaker pictures.
void Cells(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& labels)
{
    size_t longest = 1;
    for (const std::string& label : labels)
        longest = std::max(longest, LabelCells(label));
    const int dot = std::max(1, std::min(4, (k.h - 12) / static_cast<int>(longest * 6)));
    for (size_t i = 0; i < c.size() && static_cast<int>(i) * k.h < k.w; ++i) {
        const double left = static_cast<double>(i) * k.h;
        k.RoundRect(left + 4, 4, left + k.h - 5, k.h - 5, 12, c[i], 0.95);
        Label(k, i < labels.size() ? labels[i] : std::to_string(i), left + k.h / 2.0, k.h / 2.0, dot, 0xffffff, 1.0);
    }
}

// A filled disc with a lighter ring: the name entry's closing circles.
void Disc(Canvas& k, const std::vector<uint32_t>& c)
{
    const double r = std::min(k.w, k.h) / 2.0;
    k.Ellipse(k.w / 2.0, k.h / 2.0, r - 1, r - 1, Col(c, 0, 0xf0a0c8), 1.0);
    k.Ellipse(k.w / 2.0, k.h / 2.0, r * 0.6, r * 0.6, Col(c, 1, 0xffffff), 0.8);
}

// A scroll bar's picture: its track down the left half, one rounded groove
// the bar's whole height, and in the right half its knob (top 32 pixels) and
// the knob while dragged (the next 32), each a whole rounded grip that
// stands out from the groove. Colours: groove, knob, dragged knob.
void ScrollBar(Canvas& k, const std::vector<uint32_t>& c)
{
    const int half = k.w / 2;
    const uint32_t groove = Col(c, 0, 0x141c30), knob = Col(c, 1, 0xc8d4f0), dragged = Col(c, 2, 0xffffff);
    // Edges on whole pixels, the same distance in from either side, so that
    // groove and knob are alike left and right.
    k.RoundRect(4, 0, half - 4, k.h, (half - 8) / 2.0, Mix(groove, 0xffffff, 0.25), 1.0);
    k.RoundRect(5, 1, half - 5, k.h - 1, (half - 10) / 2.0, groove, 1.0);
    for (int s = 0; s < 2 && (s + 1) * 32 <= k.h; ++s) {
        const uint32_t fill = s == 0 ? knob : dragged;
        const double top = s * 32;
        k.RoundRect(half + 2, top + 1, k.w - 2, top + 31, (half - 4) / 2.0, Mix(fill, 0, 0.35), 1.0);
        k.RoundRect(half + 3, top + 2, k.w - 3, top + 30, (half - 6) / 2.0, fill, 1.0);
        for (int g = -1; g <= 1; ++g)
            k.RoundRect(half + 8, top + 15 + g * 5, k.w - 8, top + 16 + g * 5, 0.5, Mix(fill, 0, 0.45), 1.0);
    }
}

// A film's play mark: a disc with a ring and a light triangle pointing
// right in its middle. Colours: ring, disc, triangle.
void PlayMark(Canvas& k, const std::vector<uint32_t>& c)
{
    const double r = std::min(k.w, k.h) / 2.0, cx = k.w / 2.0, cy = k.h / 2.0;
    k.Ellipse(cx, cy, r - 1, r - 1, Col(c, 0, 0xf0f0f0), 1.0);
    k.Ellipse(cx, cy, r - 3, r - 3, Col(c, 1, 0x402060), 1.0);
    // The triangle's centroid on the disc's centre: tip 0.55 r to the right,
    // base 0.275 r to the left, half as tall as the disc.
    const double tip = cx + r * 0.55, base = cx - r * 0.275, half = r * 0.48;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            double cover = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    const double reach = half * (tip - px) / (tip - base);
                    cover += px >= base && px <= tip && std::abs(py - cy) <= reach ? 1.0 / 16 : 0;
                }
            k.Blend(x, y, Col(c, 2, 0xffffff), cover);
        }
}

// A film's still: a landscape whose title stands on a dark caption bar
// across its top left, room kept at the bar's left for the play mark the
// gallery lays over it, so that the title reads over any sky or sun.
// Colours: those of the landscape, then the title's.
void FilmStill(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& lines)
{
    Sky(k, c, {});
    if (lines.empty())
        return;
    const double left = 12, right = k.w - 12, top = 4, bottom = 46;
    k.RoundRect(left, top, right, bottom, 10, 0x141020, 0.8);
    const double markRoom = 48;
    Label(k, lines[0], (left + markRoom + right) / 2, (top + bottom) / 2, 2, Col(c, 3, 0xfffaf0), 1.0,
          right - left - markRoom - 12);
}

// A book card of the shelf: an opaque rounded card inside a thin rim, its
// ground plain to the edges for the cover and the buttons laid on it.
// Colours: ground, rim.
void Card(Canvas& k, const std::vector<uint32_t>& c)
{
    k.RoundRect(0, 0, k.w - 1, k.h - 1, 14, Col(c, 1, 0xa08050), 1.0);
    k.RoundRect(2, 2, k.w - 3, k.h - 3, 12, Col(c, 0, 0xf4ecd8), 1.0);
}

// What a locked card shows where its cover would be: a padlock and, under
// it, the label (such as "not yet open"). Colours: lock, lettering.
void Lock(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& labels)
{
    const uint32_t ink = Col(c, 0, 0x7a6040);
    const double cx = k.w / 2.0, body = k.h * 0.42;
    // The shackle: a thick ring whose lower half the body hides.
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - body);
            k.Blend(x, y, ink, std::clamp(22.5 - r, 0.0, 1.0) * std::clamp(r - 13.5, 0.0, 1.0));
        }
    k.RoundRect(cx - 32, body, cx + 32, body + 48, 6, ink, 1.0);
    k.Ellipse(cx, body + 20, 6, 6, Mix(ink, 0, 0.6), 1.0);
    k.RoundRect(cx - 2.5, body + 22, cx + 2.5, body + 36, 1, Mix(ink, 0, 0.6), 1.0);
    if (!labels.empty())
        Label(k, labels[0], cx, body + 82, 3, Col(c, 1, ink), 1.0, k.w - 24);
}

// Three states stacked: normal, hover, pressed.
void Button(Canvas& k, const std::vector<uint32_t>& c)
{
    const int cell = k.h / 3;
    for (int s = 0; s < 3; ++s) {
        const uint32_t fill = s == 0 ? Col(c, 0, 0x406090) : s == 1 ? Col(c, 1, 0x80a0d0) : Mix(Col(c, 0, 0x406090), 0, 0.3);
        k.RoundRect(2, s * cell + 2, k.w - 3, (s + 1) * cell - 3, 12, fill, 0.92);
        k.RoundRect(14, s * cell + cell / 2.0 - 2, k.w - 15, s * cell + cell / 2.0 + 2, 2, Col(c, 2, 0xf0f0f0), 0.9);
    }
}

// An answer button of the yes/no question: four looks stacked (normal,
// hover, pressed, disabled), each a rounded plate with a circle (yes) or a
// cross (no). Colours: plate, hover plate, mark.
void AnswerButton(Canvas& k, const std::vector<uint32_t>& c, bool cross)
{
    const int cell = k.h / 4;
    const uint32_t plate = Col(c, 0, 0x304870), lit = Col(c, 1, 0x5078b0), mark = Col(c, 2, 0xf0f0f0);
    const uint32_t fills[4] = {plate, lit, Mix(plate, 0, 0.35), Mix(plate, 0x808080, 0.7)};
    for (int s = 0; s < 4; ++s) {
        const double top = s * cell;
        k.RoundRect(2, top + 2, k.w - 3, top + cell - 3, cell / 3.0, fills[s], 0.95);
        const double cx = k.w / 2.0, cy = top + cell / 2.0, r = cell * 0.28;
        const double markAlpha = s == 3 ? 0.45 : 1.0;
        if (!cross) {
            k.Ellipse(cx, cy, r, r, mark, markAlpha);
            k.Ellipse(cx, cy, r - 4, r - 4, fills[s], 1.0);
            continue;
        }
        // Two strokes drawn as runs of small discs along the diagonals.
        for (int i = -20; i <= 20; ++i) {
            const double t = r * i / 20.0;
            k.Ellipse(cx + t, cy + t, 2.2, 2.2, mark, markAlpha);
            k.Ellipse(cx + t, cy - t, 2.2, 2.2, mark, markAlpha);
        }
    }
}

// A choice box: three looks stacked (normal, hover, chosen), each a wide
// translucent bar with a thin frame and a mark at its left end.
void ChoiceBar(Canvas& k, const std::vector<uint32_t>& c)
{
    const int cell = k.h / 3;
    for (int s = 0; s < 3; ++s) {
        const double top = s * cell;
        const uint32_t fill = s == 0 ? Col(c, 0, 0x182038) : s == 1 ? Col(c, 1, 0x305890) : Col(c, 2, 0x806020);
        const uint32_t frame = Col(c, 3, 0xd0d8f0);
        k.RoundRect(1, top + 1, k.w - 2, top + cell - 2, cell / 2.0 - 2, frame, 0.85);
        k.RoundRect(3, top + 3, k.w - 4, top + cell - 4, cell / 2.0 - 4, fill, s == 0 ? 0.72 : 0.88);
        k.Ellipse(cell / 2.0 + 4, top + cell / 2.0, 5, 5, frame, s == 0 ? 0.5 : 0.95);
    }
}

// The message window's toolbar: seven buttons side by side, each cell
// four looks stacked (normal, hover, pressed, disabled) with a mark of its
// own: save (a filled square), load (an open square), quick save (a disc),
// quick load (a ring), auto (a triangle), skip (two triangles), jump (a
// triangle against a bar), with its word below. Colours: plate, hover
// plate, mark.
void Toolbar(Canvas& k, const std::vector<uint32_t>& c)
{
    const int cellW = k.w / 7, cellH = k.h / 4;
    const uint32_t plate = Col(c, 0, 0x304870), lit = Col(c, 1, 0x5078b0), mark = Col(c, 2, 0xf0f0f0);
    const uint32_t fills[4] = {plate, lit, Mix(plate, 0, 0.35), Mix(plate, 0x808080, 0.7)};
    auto triangle = [&](double x0, double cy, double size, double alpha) {
        for (int y = static_cast<int>(cy - size); y <= static_cast<int>(cy + size); ++y)
            for (int x = static_cast<int>(x0); x <= static_cast<int>(x0 + size); ++x) {
                const double half = size * (1.0 - (x + 0.5 - x0) / size);
                k.Blend(x, y, mark, alpha * std::clamp(half - std::abs(y + 0.5 - cy) + 0.5, 0.0, 1.0));
            }
    };
    static const char* const words[7] = {"SAVE", "LOAD", "QSAVE", "QLOAD", "AUTO", "SKIP", "JUMP"};
    for (int button = 0; button < 7; ++button) {
        for (int s = 0; s < 4; ++s) {
            const double left = button * cellW, top = s * cellH;
            k.RoundRect(left + 2, top + 2, left + cellW - 3, top + cellH - 3, cellH / 3.0, fills[s], 0.92);
            // The word under a small mark: what the button does, not only a sign.
            Label(k, words[button], left + cellW / 2.0, top + cellH - 7.5, 1, mark, s == 3 ? 0.45 : 1.0, cellW - 6);
            const double cx = left + cellW / 2.0, cy = top + cellH * 0.34, r = cellH * 0.16;
            const double a = s == 3 ? 0.45 : 1.0;
            switch (button) {
            case 0: k.RoundRect(cx - r, cy - r, cx + r, cy + r, 1, mark, a); break;
            case 1:
                k.RoundRect(cx - r, cy - r, cx + r, cy + r, 1, mark, a);
                k.RoundRect(cx - r + 2, cy - r + 2, cx + r - 2, cy + r - 2, 1, fills[s], 1.0);
                break;
            case 2: k.Ellipse(cx, cy, r, r, mark, a); break;
            case 3:
                k.Ellipse(cx, cy, r, r, mark, a);
                k.Ellipse(cx, cy, r - 2, r - 2, fills[s], 1.0);
                break;
            case 4: triangle(cx - r / 2, cy, r * 1.2, a); break;
            case 5:
                triangle(cx - r * 1.2, cy, r * 1.1, a);
                triangle(cx, cy, r * 1.1, a);
                break;
            default:
                triangle(cx - r, cy, r * 1.2, a);
                k.RoundRect(cx + r * 0.4, cy - r, cx + r * 0.4 + 2, cy + r, 0.5, mark, a);
                break;
            }
        }
    }
}

// The page-end mark: a drop-shaped jewel with a highlight. Colour: the jewel.
void PageIcon(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t jewel = Col(c, 0, 0xf0e0a0);
    const double cx = k.w / 2.0, cy = k.h * 0.42, r = k.w * 0.32;
    k.Ellipse(cx, cy, r, r, Mix(jewel, 0, 0.35));
    k.Ellipse(cx, cy, r - 1.5, r - 1.5, jewel);
    for (int y = static_cast<int>(cy); y < k.h; ++y) {
        const double half = r * (1.0 - (y - cy) / (k.h - 1 - cy));
        for (int x = 0; x < k.w; ++x)
            k.Blend(x, y, jewel, std::clamp(half - std::abs(x + 0.5 - cx) + 0.5, 0.0, 1.0));
    }
    k.Ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.3, r * 0.25, 0xffffff, 0.8);
}

void Cursor(Canvas& k, const std::vector<uint32_t>& c)
{
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const bool inside = x <= y && x + y / 2 < 20 && y < 26;
            const bool edge = inside && (x == 0 || x == y || x + y / 2 >= 19 || y == 25);
            if (inside)
                k.At(x, y) = 0xFF000000u | (edge ? Col(c, 1, 0x202020) : Col(c, 0, 0xffffff));
        }
}

void Rule(Canvas& k, bool circle)
{
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            double t;
            if (circle) {
                const double dx = x - k.w / 2.0, dy = y - k.h / 2.0;
                t = std::sqrt(dx * dx + dy * dy) / std::sqrt(k.w * k.w / 4.0 + k.h * k.h / 4.0);
            } else {
                t = static_cast<double>(x) / (k.w - 1);
            }
            const uint32_t v = static_cast<uint32_t>(std::lround(std::clamp(t, 0.0, 1.0) * 255));
            k.At(x, y) = 0xFF000000u | v * 0x010101u;
        }
}

void Paste(Canvas& k, const Canvas& part, int x0, int y0)
{
    for (int y = 0; y < part.h && y0 + y < k.h; ++y)
        for (int x = 0; x < part.w && x0 + x < k.w; ++x)
            k.At(x0 + x, y0 + y) = part.px[static_cast<size_t>(y) * part.w + x];
}

// A standing character's sheet: the body (400 x 576) on the left, the four
// mouth cells (96 x 96 each) at (400, 0) and the four eye cells (64 x 32
// each) at (400, 96). Colours: skin, dress, hair, iris.
void CharacterSheet(Canvas& k, const std::vector<uint32_t>& c)
{
    Canvas body(400, 576), face(384, 96), eyes(256, 32);
    Body(body, {Col(c, 0, 0xe8c4a8), Col(c, 1, 0xc05068), Col(c, 2, 0x402830)});
    Face(face, {Col(c, 0, 0xe8c4a8), Col(c, 2, 0x402830)});
    Eyes(eyes, {Col(c, 3, 0x305080)});
    Paste(k, body, 0, 0);
    Paste(k, face, 400, 0);
    Paste(k, eyes, 400, 96);
}

// The stills the build cuts the start-up movies from (they are not game
// pictures).
// The maker's mark on its ground: a peacock's feather, its eye gold round a
// deep blue pupil, centred on the screen. Colours: ground, vane, eye.
void MakerMark(Canvas& k, const std::vector<uint32_t>& c)
{
    const uint32_t ground = Col(c, 0, 0x141c78), vane = Col(c, 1, 0x2a9a8a), eye = Col(c, 2, 0xf0c048);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const double d = std::hypot(x - k.w / 2.0, y - k.h / 2.0) / k.w;
            k.At(x, y) = 0xFF000000u | Mix(Mix(ground, 0x3040a0, 0.25), ground, std::min(1.0, d * 2.2));
        }
    const double cx = k.w / 2.0, cy = k.h / 2.0 - 20;
    // Barbs fanning out from the shaft, then the eye's rings.
    for (int barb = -14; barb <= 14; ++barb) {
        const double a = -3.14159265358979 / 2 + barb * 0.09;
        for (double t = 0.2; t <= 1.0; t += 0.02)
            k.Ellipse(cx + std::cos(a) * 100 * t, cy + 30 + std::sin(a) * 130 * t, 2.2, 2.2, vane, 0.5 + 0.4 * t);
    }
    k.Ellipse(cx, cy, 62, 92, vane, 1.0);
    k.Ellipse(cx, cy + 6, 46, 70, eye, 1.0);
    k.Ellipse(cx, cy - 16, 22, 30, Col(c, 3, 0x1a2a70), 1.0);
    k.Ellipse(cx - 6, cy - 26, 6, 8, 0xffffff, 0.5);
    for (int y = static_cast<int>(cy + 92); y < cy + 150; ++y)
        k.Ellipse(cx, y, 2.5, 1, eye, 0.9); // the shaft
}

// Lettering alone on a clear ground, each line centred at its own height:
// the labels are "line@y" (dot 6 unless "line@y@dot").
void CaptionLayer(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& labels)
{
    for (const std::string& label : labels) {
        const size_t at = label.find('@');
        if (at == std::string::npos)
            continue;
        const std::string text = label.substr(0, at);
        const std::string rest = label.substr(at + 1);
        const size_t second = rest.find('@');
        const double y = std::atof(rest.c_str());
        const int dot = second == std::string::npos ? 6 : std::atoi(rest.c_str() + second + 1);
        Label(k, text, k.w / 2.0 + 2, y + 2, dot, 0x000000, 0.5);
        Label(k, text, k.w / 2.0, y, dot, Col(c, 0, 0xf0c048), 1.0);
    }
}

// A heroine for the opening: her figure (the body drawing, 400 x 576) on a
// clear ground, at the left or the right, and her name large on the other
// side. Colours: skin, dress, hair. Labels: name, "left" or "right".
void Heroine(Canvas& k, const std::vector<uint32_t>& c, const std::vector<std::string>& labels)
{
    Canvas body(400, 576);
    Body(body, {Col(c, 0, 0xe8c4a8), Col(c, 1, 0xc05068), Col(c, 2, 0x402830)});
    const bool left = labels.size() < 2 || labels[1] != "right";
    const int bx = left ? 90 : k.w - 490, by = k.h - 576;
    Paste(k, body, bx, by);
    // A face: eyes with a light in each, cheeks and a small mouth.
    for (const int side : {-1, 1}) {
        k.Ellipse(bx + 200 + side * 32, by + 180, 10, 14, Col(c, 3, 0x305080), 1.0);
        k.Ellipse(bx + 200 + side * 32 - 3, by + 175, 3.5, 4, 0xffffff, 0.9);
        k.Ellipse(bx + 200 + side * 46, by + 206, 12, 6, 0xf08090, 0.35);
    }
    for (int i = -10; i <= 10; ++i)
        k.Ellipse(bx + 200 + i, by + 222 + (100 - i * i) / 40.0, 1.4, 1.4, 0x803040, 0.9);
    if (!labels.empty()) {
        const double nx = left ? k.w * 0.60 : k.w * 0.32; // clear of the sky's sun
        Label(k, labels[0], nx + 3, k.h * 0.45 + 3, 14, 0x000000, 0.5);
        Label(k, labels[0], nx, k.h * 0.45, 14, 0xfff8e8, 1.0);
        k.RoundRect(nx - 110, k.h * 0.45 + 80, nx + 110, k.h * 0.45 + 84, 2, Col(c, 1, 0xc05068), 0.9);
    }
}

// The message screen's parts sheet: the place plate, 328 x 60, stands at
// (244, 172), where the plate object takes it from; the rest of the sheet is
// left clear. Colours: the plate's as above.
void AdvSheet(Canvas& k, const std::vector<uint32_t>& c)
{
    Canvas plate(328, 60);
    Plate(plate, c, {});
    Paste(k, plate, 244, 172);
}

bool Save(const Canvas& k, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (ext == ".jpg") {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(k.px.data()), k.w, k.h, 32, k.w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        const bool ok = s != nullptr && IMG_SaveJPG(s, path.c_str(), 90) == 0;
        SDL_FreeSurface(s);
        return ok;
    }
    return Platform::ImageCodec::SavePng(path.string(), k.px.data(), k.w, k.h, k.w * 4);
}

} // namespace

#include "EffectPictures.h"
#include "OverlayPictures.h"
#include "FlightPictures.h"
#include "StoryPictures.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvpicgen <list file> <texture folder>\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "qvpicgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string line;
    int written = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string path, kind;
        int w = 0, h = 0;
        if (!(in >> path >> kind >> w >> h) || w <= 0 || h <= 0 || w > 4096 || h > 4096) {
            std::fprintf(stderr, "qvpicgen: bad line: %s\n", line.c_str());
            return 1;
        }
        // Colours, then after "--" the lettering: labels or lines split at "|".
        std::vector<uint32_t> colours;
        std::vector<std::string> labels;
        std::string hex;
        while (in >> hex && hex != "--")
            colours.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
        if (hex == "--") {
            std::string rest;
            std::getline(in, rest);
            std::istringstream parts(rest);
            std::string label;
            while (std::getline(parts, label, '|')) {
                const size_t first = label.find_first_not_of(' '), last = label.find_last_not_of(' ');
                labels.push_back(first == std::string::npos ? std::string() : label.substr(first, last - first + 1));
            }
        }
        Canvas k(w, h);
        if (kind == "sky") Sky(k, colours, labels);
        else if (kind == "hills") Sky(k, colours, labels, false);
        else if (kind == "body") Body(k, colours);
        else if (kind == "face") Face(k, colours);
        else if (kind == "charsheet") CharacterSheet(k, colours);
        else if (kind == "eyes") Eyes(k, colours);
        else if (kind == "window") Window(k, colours, labels);
        else if (kind == "panel") Window(k, colours, labels, true);
        else if (kind == "plate") Plate(k, colours, labels);
        else if (kind == "namecells") NameCells(k, colours, labels, h);
        else if (kind == "memoryparts") MemoryParts(k, colours, labels);
        else if (kind == "skycorner") SkyCorner(k, colours, labels);
        else if (kind == "savebox") SaveBox(k, colours);
        else if (kind == "qloadbox") QuickLoadBox(k, colours);
        else if (kind == "veil") Veil(k, colours);
        else if (kind == "ground") Veil(k, colours, 1.0);
        else if (kind == "makermark") MakerMark(k, colours);
        else if (kind == "captions") CaptionLayer(k, colours, labels);
        else if (kind == "heroine") Heroine(k, colours, labels);
        else if (kind == "bookcovers") BookCovers(k, labels);
        else if (kind == "vcaptions1") VerticalCaptions(k, colours, 1, labels);
        else if (kind == "vcaptions3") VerticalCaptions(k, colours, 3, labels);
        else if (kind == "advsheet") AdvSheet(k, colours);
        else if (kind == "field") Field(k, colours);
        else if (kind == "button") Button(k, colours);
        else if (kind == "cursor") Cursor(k, colours);
        else if (kind == "toolbar") Toolbar(k, colours);
        else if (kind == "pageicon") PageIcon(k, colours);
        else if (kind == "answer_yes") AnswerButton(k, colours, false);
        else if (kind == "answer_no") AnswerButton(k, colours, true);
        else if (kind == "choicebar") ChoiceBar(k, colours);
        else if (kind == "labelbutton") LabelButton(k, colours, path, labels);
        else if (kind == "roundmark") RoundMark(k, colours);
        else if (kind == "credits") Credits(k, colours, path);
        else if (kind == "disc") Disc(k, colours);
        else if (kind == "scrollbar") ScrollBar(k, colours);
        else if (kind == "playmark") PlayMark(k, colours);
        else if (kind == "filmstill") FilmStill(k, colours, labels);
        else if (kind == "card") Card(k, colours);
        else if (kind == "lock") Lock(k, colours, labels);
        else if (kind == "glyphs") Glyphs(k, colours);
        else if (kind == "cells") Cells(k, colours, labels);
        else if (kind == "statusparts") StatusParts(k, colours);
        else if (kind == "blank") (void)colours; // fully transparent: a placeholder's picture
        else if (kind == "rule_lr") Rule(k, false);
        else if (kind == "rule_circle") Rule(k, true);
        else if (EffectPicture(kind, k, colours)) {}
        else if (OverlayPicture(kind, k, colours)) {}
        else if (FlightPicture(kind, k, colours)) {}
        else if (StoryPicture(kind, k, colours)) {}
        else {
            std::fprintf(stderr, "qvpicgen: unknown generator %s\n", kind.c_str());
            return 1;
        }
        if (!Save(k, std::filesystem::path(argv[2]) / path)) {
            std::fprintf(stderr, "qvpicgen: cannot write %s\n", path.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("qvpicgen: %d pictures\n", written);
    return 0;
}
