#include "platform/RasterExecutor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Platform {
namespace {

constexpr int kChunk = 512;

int64_t FloorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); } // b > 0

// Whether texel positions (16.16, the filter's bias taken off) lie on texel
// centres, to the 1/256 texel filtering measures: there linear filtering
// equals point sampling.
bool OnTexelCentres(int64_t u, int64_t v) { return (u >> 8 & 255) == 0 && (v >> 8 & 255) == 0; }

// Fetches count texels for pixels x .. x + count - 1 of row y. Returns a
// pointer to them: straight into the texture when the span maps one texel
// per pixel onto one row without wrapping, else into buf.
const uint32_t* Fetch(const DrawCommand& c, int x, int y, int count, uint32_t* buf, const KernelTable& k)
{
    const RasterTexture& tex = *c.texture;
    const int tw = tex.Width(), th = tex.Height();
    const int64_t u = c.u.At(x, y);
    const int64_t v = c.v.At(x, y);
    // Linear filtering exactly on texel centres equals point sampling.
    const bool linear = c.filter == TextureFilter::Linear;
    const int64_t bias = linear ? kLinearBias : 0;
    const bool oneToOne = c.u.cx == 65536 && c.v.cx == 0;
    if (oneToOne && (!linear || OnTexelCentres(u - bias, v - bias))) {
        const int ty = static_cast<int>(WrapFixed(v - bias, th) >> 16);
        int tx = static_cast<int>(WrapFixed(u - bias, tw) >> 16);
        const uint32_t* row = tex.Row(ty);
        if (tx + count <= tw && !c.textureOpaqueFormat)
            return row + tx;
        int done = 0;
        while (done < count) {
            const int n = std::min(count - done, tw - tx);
            if (c.textureOpaqueFormat)
                k.copyOpaque(buf + done, row + tx, n);
            else
                std::memcpy(buf + done, row + tx, static_cast<size_t>(n) * 4);
            done += n;
            tx = 0;
        }
        return buf;
    }
    // Rotated or scaled: the texel position steps along the row.
    const SampleSpan span = MakeSampleSpan(tex.Pixels(), tw, th, c.textureOpaqueFormat, linear, u, v, c.u.cx, c.v.cx);
    (linear ? k.sampleLinear : k.samplePoint)(span, buf, count);
    return buf;
}

// Pixels looked up together in the coverage of a picture.
constexpr int kPiece = 64;

// Whether the draw may pass over pixels whose texels are all clear: its
// source alpha is then 0, which the blend turns into the pixel below.
bool MayPassOverClearTexels(const DrawCommand& c, BlendKind blend)
{
    if (c.textureOpaqueFormat || c.alphaFromDiffuseOnly)
        return false;
    if (blend != BlendKind::AlphaOver && blend != BlendKind::Additive && blend != BlendKind::RevSubtract)
        return false;
    // One texel per pixel reads the texture rows straight, and its blends
    // already pass over clear pixels quickly; a render target changes every
    // frame, so its coverage would be made anew for every draw.
    return !(c.u.cx == 65536 && c.v.cx == 0) && !c.texture->IsRenderTarget();
}

// Whether to look up which pixels sample only clear texels (piece by piece,
// or row by row for a picture drawn upright): a picture drawn smaller than it
// is costs more to cover (made anew after each change of it) than to draw.
bool SkipsClearTexels(const DrawCommand& c, BlendKind blend)
{
    if (!MayPassOverClearTexels(c, blend))
        return false;
    return c.bounds.Area() >= static_cast<int64_t>(c.texture->Width()) * c.texture->Height();
}

// The texel range (inclusive) a straight run of positions from a to b
// (16.16, texel space) reads, widened by one for the filter's neighbour;
// false when the run leaves [0, size) and so wraps.
bool TexelRange(int64_t a, int64_t b, bool linear, int size, int& lo, int& hi)
{
    const int64_t first = std::min(a, b) >> 16;
    const int64_t last = (std::max(a, b) >> 16) + (linear ? 1 : 0);
    if (first < 0 || last >= size)
        return false;
    lo = static_cast<int>(first);
    hi = static_cast<int>(last);
    return true;
}

// True when every texel pixels x0 .. x1 of row y sample is clear.
bool IsClearPiece(const DrawCommand& c, const AlphaCoverage& coverage, int x0, int x1, int y)
{
    const int64_t bias = c.filter == TextureFilter::Linear ? kLinearBias : 0;
    const bool linear = bias != 0;
    int u0, u1, v0, v1;
    return TexelRange(c.u.At(x0, y) - bias, c.u.At(x1, y) - bias, linear, c.texture->Width(), u0, u1) &&
           TexelRange(c.v.At(x0, y) - bias, c.v.At(x1, y) - bias, linear, c.texture->Height(), v0, v1) &&
           !coverage.AnyAlpha(u0, v0, u1, v1);
}

// True when every texel the pixels of area sample is clear. Texel positions
// are straight across the area, so its corners bound them.
bool IsClearArea(const DrawCommand& c, const AlphaCoverage& coverage, const Rect& area)
{
    const int64_t bias = c.filter == TextureFilter::Linear ? kLinearBias : 0;
    const int xs[2] = {area.left, area.right - 1}, ys[2] = {area.top, area.bottom - 1};
    int64_t u[2] = {INT64_MAX, INT64_MIN}, v[2] = {INT64_MAX, INT64_MIN};
    for (const int x : xs)
        for (const int y : ys) {
            u[0] = std::min(u[0], c.u.At(x, y) - bias);
            u[1] = std::max(u[1], c.u.At(x, y) - bias);
            v[0] = std::min(v[0], c.v.At(x, y) - bias);
            v[1] = std::max(v[1], c.v.At(x, y) - bias);
        }
    int u0, u1, v0, v1;
    return TexelRange(u[0], u[1], bias != 0, c.texture->Width(), u0, u1) &&
           TexelRange(v[0], v[1], bias != 0, c.texture->Height(), v0, v1) && !coverage.AnyAlpha(u0, v0, u1, v1);
}

// Whether each row of pixels of the draw reads one row of texels (two when
// filtered) and the texel column moves straight along it: a picture drawn
// upright, at any size, mirrored or not.
bool IsUpright(const DrawCommand& c) { return c.u.cy == 0 && c.v.cx == 0; }

// Pixels closer than this between two stretches are blended with them: a
// call costs more than passing over a few clear pixels.
constexpr int kStretchGap = 16;

// The pixels x0 .. x1 - 1 of row y of an upright draw that read a texel with
// alpha, as stretches [a, b) in order, into out (runs is scratch room);
// every other pixel reads only clear texels. False when the row's positions
// leave the picture (and so wrap): then any pixel may read a texel with alpha.
bool UprightStretches(const DrawCommand& c, const AlphaCoverage& coverage, int x0, int x1, int y,
                      std::vector<AlphaCoverage::Run>& runs, std::vector<std::pair<int, int>>& out)
{
    out.clear();
    const bool linear = c.filter == TextureFilter::Linear;
    const int64_t bias = linear ? kLinearBias : 0;
    const int64_t u0 = c.u.At(x0, y) - bias;
    const int64_t v = c.v.At(x0, y) - bias;
    int columnLo, columnHi, rowLo, rowHi;
    if (!TexelRange(u0, c.u.At(x1 - 1, y) - bias, linear, c.texture->Width(), columnLo, columnHi) ||
        !TexelRange(v, v, linear, c.texture->Height(), rowLo, rowHi))
        return false;
    runs.clear();
    for (int row = rowLo; row <= rowHi; ++row)
        for (const AlphaCoverage::Run* r = coverage.RunsBegin(row); r != coverage.RunsEnd(row); ++r)
            if (r->end > columnLo && r->begin <= columnHi)
                runs.push_back(*r);
    // A pixel reads texel column floor(u / 65536), and the next one when
    // filtered, so it reads run [begin, end) when that column lies in
    // [begin - 1 (filtered) or begin, end).
    const int64_t cx = c.u.cx;
    for (const AlphaCoverage::Run& r : runs) {
        const int64_t first = (static_cast<int64_t>(r.begin) - (linear ? 1 : 0)) * 65536;
        const int64_t end = static_cast<int64_t>(r.end) * 65536;
        int64_t a, b;
        if (cx > 0) {
            a = x0 + CeilDiv(first - u0, cx);
            b = x0 + CeilDiv(end - u0, cx);
        } else if (cx < 0) {
            a = x0 + FloorDiv(u0 - end, -cx) + 1;
            b = x0 + FloorDiv(u0 - first, -cx) + 1;
        } else {
            a = u0 >= first && u0 < end ? x0 : x1;
            b = x1;
        }
        a = std::max<int64_t>(a, x0);
        b = std::min<int64_t>(b, x1);
        if (a < b)
            out.emplace_back(static_cast<int>(a), static_cast<int>(b));
    }
    // Two rows' runs, or runs read mirrored, come in no one order.
    if (rowHi != rowLo || cx < 0)
        std::sort(out.begin(), out.end());
    size_t kept = 0;
    for (const auto& stretch : out) {
        if (kept > 0 && stretch.first - out[kept - 1].second < kStretchGap)
            out[kept - 1].second = std::max(out[kept - 1].second, stretch.second);
        else
            out[kept++] = stretch;
    }
    out.resize(kept);
    return true;
}

// The four-corner colour of pixels x, x + 1, ... of row y: the planes
// evaluated once and stepped along the row.
GradientSpan RowGradient(const DrawCommand& c, int x, int y)
{
    GradientSpan g;
    for (int k = 0; k < 4; ++k) {
        g.start[k] = c.channel[k].At(x, y);
        g.step[k] = c.channel[k].cx;
    }
    return g;
}

uint32_t Factor(BlendFactor f, uint32_t s, uint32_t d, uint32_t sa, uint32_t da)
{
    switch (f) {
    case BlendFactor::Zero:
        return 0;
    case BlendFactor::One:
        return 255;
    case BlendFactor::SrcAlpha:
        return sa;
    case BlendFactor::InvSrcAlpha:
        return 255 - sa;
    case BlendFactor::SrcColor:
        return s;
    case BlendFactor::InvSrcColor:
        return 255 - s;
    case BlendFactor::DestAlpha:
        return da;
    case BlendFactor::DestColor:
        return d;
    }
    return 0;
}

// Any other combination of operation and factors, per channel, each product
// rounded by the one rule.
void BlendGeneric(const DrawCommand& c, uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t sa = s >> 24, da = d >> 24;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
            const int a = static_cast<int>(Mul255(sc, Factor(c.srcFactor, sc, dc, sa, da)));
            const int b = static_cast<int>(Mul255(dc, Factor(c.dstFactor, sc, dc, sa, da)));
            int r = c.op == BlendOp::Add ? a + b : c.op == BlendOp::Subtract ? a - b : b - a;
            out |= static_cast<uint32_t>(std::clamp(r, 0, 255)) << shift;
        }
        dst[i] = out;
    }
}

// The texels src[0 .. n) of pixels x .. x + n - 1 of row y modulated by the
// diffuse colour, into buf (which src may be); src itself when nothing
// changes them. color is scratch room for a gradient's colours.
const uint32_t* Tint(const DrawCommand& c, int x, int y, int n, const uint32_t* src, uint32_t* buf, uint32_t* color,
                     const KernelTable& k)
{
    const bool mixed = c.colorFromDiffuseOnly || c.alphaFromDiffuseOnly;
    if (!c.gradient && !mixed && c.color == 0xFFFFFFFFu)
        return src;
    if (src != buf)
        std::memcpy(buf, src, static_cast<size_t>(n) * 4);
    if (!c.gradient && !mixed) {
        k.modulate(buf, c.color, n);
        return buf;
    }
    if (c.gradient)
        k.gradient(RowGradient(c, x, y), color, n);
    else
        std::fill(color, color + n, c.color);
    // A channel taken from the diffuse colour alone multiplies it by 255.
    const uint32_t force = (c.alphaFromDiffuseOnly ? 0xFF000000u : 0u) | (c.colorFromDiffuseOnly ? 0x00FFFFFFu : 0u);
    k.modulateEach(buf, color, force, n);
    return buf;
}

// The source pixels x .. x + n - 1 of row y (n at most kChunk): the texels
// tinted, or the colour alone. They are left in buf, or read straight from
// the texture when nothing changes them.
const uint32_t* SourceRun(const DrawCommand& c, bool textured, int x, int y, int n, uint32_t* buf, uint32_t* color,
                          const KernelTable& k)
{
    if (textured)
        return Tint(c, x, y, n, Fetch(c, x, y, n, buf, k), buf, color, k);
    if (c.gradient)
        k.gradient(RowGradient(c, x, y), buf, n);
    else
        std::fill(buf, buf + n, c.color);
    return buf;
}

void BlendRun(const DrawCommand& c, BlendKind blend, uint32_t* dst, const uint32_t* src, int n, const KernelTable& k)
{
    if (blend == BlendKind::Generic)
        BlendGeneric(c, dst, src, n);
    else
        k.blend[static_cast<int>(blend)](dst, src, n);
}

// Whether a textured draw samples the same source pixels in every row of
// pixels that falls on one texel row: a picture drawn upright (each row reads
// one texel row, each column one texel column), point-sampled, with one
// colour, and taller than its texels so that rows repeat. A picture drawn one
// texel per pixel is read straight from its rows already.
//
// Fetching a row once pays only where rows repeat often: a picture at least
// half as tall again as its texels, blended. One drawn a little larger (a
// camera's slow zoom: every texel row on one pixel row, now and then two)
// would be made into a row of its own and then blended, a pass more than
// sampling straight into the blend; and an opaque copy is sampled straight
// into its pixels, which costs no more than copying a made row.
bool RepeatsRows(const DrawCommand& c, BlendKind blend)
{
    constexpr int64_t kTwoThirdsTexel = 65536 * 2 / 3;
    return c.filter == TextureFilter::Point && !c.gradient && c.u.cy == 0 && c.v.cx == 0 &&
           c.v.cy >= -kTwoThirdsTexel && c.v.cy <= kTwoThirdsTexel && c.u.cx != 65536 && blend != BlendKind::Replace;
}

// The stretches of a row of source pixels left to blend, gathered from its
// pieces in order, clear or not: every source pixel of a clear piece has
// alpha 0, which the blends that skip clear texels turn into the pixel below.
// A break between stretches costs a call, so only a clear stretch of at least
// kClearRun pixels makes one.
class BlendStretches {
public:
    static constexpr int kClearRun = 32;

    explicit BlendStretches(std::vector<std::pair<int, int>>& out) : m_out(out) { m_out.clear(); }
    // The m source pixels from offset on, a piece at a time: a piece all
    // clear, or with nothing clear, is one Add, since each Add after the
    // first of a kind changes nothing.
    void AddPixels(int offset, const uint32_t* pixels, int m)
    {
        for (int at = 0; at < m; at += kPiece) {
            const int n = std::min(kPiece, m - at);
            int clear = 0;
            for (int i = 0; i < n; ++i)
                clear += (pixels[at + i] >> 24) == 0 ? 1 : 0;
            if (clear == 0 || clear == n) {
                Add(offset + at, clear != 0);
                continue;
            }
            for (int i = 0; i < n; ++i)
                Add(offset + at + i, (pixels[at + i] >> 24) == 0);
        }
    }
    void Add(int offset, bool clear)
    {
        if (clear) {
            if (m_clearFrom < 0)
                m_clearFrom = offset;
            return;
        }
        if (m_clearFrom >= 0 && offset - m_clearFrom >= kClearRun) {
            if (m_clearFrom > m_start)
                m_out.emplace_back(m_start, m_clearFrom);
            m_start = offset;
        }
        m_clearFrom = -1;
    }
    void Finish(int n)
    {
        const int last = m_clearFrom >= 0 && n - m_clearFrom >= kClearRun ? m_clearFrom : n;
        if (last > m_start)
            m_out.emplace_back(m_start, last);
    }

private:
    std::vector<std::pair<int, int>>& m_out;
    int m_start = 0;
    int m_clearFrom = -1;
};

// The columns a row of pixels reads, as runs of pixels on one texel column;
// the same in every row of a picture drawn upright.
struct ColumnRuns {
    std::vector<uint32_t> column;
    std::vector<int> length;
    std::vector<int> start; // the first pixel of each run, from x0

    // The run that holds pixel i (from x0).
    size_t RunOf(int i) const { return static_cast<size_t>(std::upper_bound(start.begin(), start.end(), i) - start.begin()) - 1; }

    // Pixels x0 .. x0 + n - 1, stepped as the point sampler steps them.
    void Build(const DrawCommand& c, int x0, int y, int n)
    {
        column.clear();
        length.clear();
        start.clear();
        const int width = c.texture->Width();
        const uint32_t period = static_cast<uint32_t>(width) << 16, du = WrapFixed(c.u.cx, width);
        uint32_t u = WrapFixed(c.u.At(x0, y), width);
        for (int i = 0; i < n; ++i) {
            const uint32_t at = u >> 16;
            if (!column.empty() && column.back() == at) {
                ++length.back();
            } else {
                column.push_back(at);
                length.push_back(1);
                start.push_back(i);
            }
            u = StepWrapped(u, du, period);
        }
    }
};

// Pixels a store of SpreadTexels writes at once.
constexpr int kSpread = 8;

// The source pixels of texel row ty over column runs firstRun .. endRun - 1,
// into out at their pixels (with kSpread pixels of room past the end): each
// texel fetched and tinted once, then copied over its run of pixels, kSpread
// at a time; the next run writes over what a store put past the end of this
// one. split, when given, learns which runs are clear.
// Its own function, not inlined into the executor's large one, so that its
// loops keep their pointers in registers.
[[gnu::noinline]] void SpreadTexels(const DrawCommand& c, const ColumnRuns& columns, size_t firstRun, size_t endRun,
                                    int ty, uint32_t* out, BlendStretches* split, const KernelTable& k)
{
    const uint32_t* const texelsOfRow = c.texture->Row(ty);
    const uint32_t opaqueAlpha = c.textureOpaqueFormat ? 0xFF000000u : 0;
    alignas(64) uint32_t texels[kChunk];
    alignas(64) uint32_t color[kChunk];
    int at = firstRun < endRun ? columns.start[firstRun] : 0;
    for (size_t first = firstRun; first < endRun; first += kChunk) {
        const int m = static_cast<int>(std::min<size_t>(kChunk, endRun - first));
        const uint32_t* const column = columns.column.data() + first;
        const int* const length = columns.length.data() + first;
        for (int i = 0; i < m; ++i)
            texels[i] = texelsOfRow[column[i]] | opaqueAlpha;
        const uint32_t* const tinted = Tint(c, 0, 0, m, texels, texels, color, k);
        for (int i = 0; i < m; ++i) {
            uint32_t spread[kSpread];
            std::fill_n(spread, kSpread, tinted[i]);
            uint32_t* to = out + at;
            uint32_t* const end = to + length[i];
            do {
                std::memcpy(to, spread, sizeof spread);
                to += kSpread;
            } while (to < end);
            if (split != nullptr)
                split->Add(at, (tinted[i] >> 24) == 0);
            at += length[i];
        }
    }
}

// Draws a command that repeats its rows (RepeatsRows) inside the rectangle
// area: the source pixels of a texel row are made once, with the stretches
// worth blending, and serve every row of pixels that falls on it; a texel at
// a time when the picture is drawn wider than it is.
void DrawRepeatedRows(const DrawCommand& c, RasterTexture& target, const Rect& area, BlendKind blend,
                      const KernelTable& k)
{
    const bool skipsClear = blend == BlendKind::AlphaOver || blend == BlendKind::Additive || blend == BlendKind::RevSubtract;
    // Room past the end for SpreadTexels' last stores.
    std::vector<uint32_t> source(static_cast<size_t>(area.Width()) + kSpread);
    std::vector<std::pair<int, int>> stretches;
    std::vector<AlphaCoverage::Run> runs;
    ColumnRuns columns;
    alignas(64) uint32_t color[kChunk];
    int64_t texelRow = -1;
    int from = 0, to = 0; // the columns source holds
    // Where the picture's clear texels are known row by row, only the pixels
    // that read texels with alpha are made and blended, exactly those.
    const std::shared_ptr<const AlphaCoverage> coverage = SkipsClearTexels(c, blend) ? c.texture->Coverage() : nullptr;
    bool exact = false;
    for (int y = area.top; y < area.bottom; ++y) {
        int x0, x1;
        if (!RasterExecutor::RowSpan(c, y, x0, x1))
            continue;
        x0 = std::max(x0, area.left);
        x1 = std::min(x1, area.right);
        if (x0 >= x1)
            continue;
        const int64_t row = WrapFixed(c.v.At(x0, y), c.texture->Height()) >> 16;
        if (row != texelRow || x0 < from || x1 > to) {
            const int n = x1 - x0;
            if (x0 != from || x1 != to)
                columns.Build(c, x0, y, n);
            texelRow = row;
            from = x0;
            to = x1;
            const bool spread = columns.column.size() * 2 <= static_cast<size_t>(n);
            // Source pixels a .. b - 1 (from x0), sampled a piece at a time.
            auto sample = [&](int a, int b, BlendStretches* split) {
                for (int x = x0 + a; x < x0 + b; x += kChunk) {
                    const int m = std::min(kChunk, x0 + b - x);
                    uint32_t* out = source.data() + (x - x0);
                    const uint32_t* src = SourceRun(c, true, x, y, m, out, color, k);
                    if (src != out)
                        std::memcpy(out, src, static_cast<size_t>(m) * 4);
                    if (split != nullptr)
                        split->AddPixels(x - x0, out, m);
                }
            };
            exact = coverage != nullptr && UprightStretches(c, *coverage, x0, x1, y, runs, stretches);
            if (exact) {
                for (auto& [a, b] : stretches) {
                    a -= x0;
                    b -= x0;
                    if (spread && !k.spreadsSlowerThanSampling)
                        SpreadTexels(c, columns, columns.RunOf(a), columns.RunOf(b - 1) + 1, static_cast<int>(row),
                                     source.data(), nullptr, k);
                    else
                        sample(a, b, nullptr);
                }
            } else {
                // Only the blends that pass over clear pixels need to know
                // where they are.
                BlendStretches split(stretches);
                BlendStretches* const splitting = skipsClear ? &split : nullptr;
                if (spread)
                    SpreadTexels(c, columns, 0, columns.column.size(), static_cast<int>(row), source.data(), splitting,
                                 k);
                else
                    sample(0, n, splitting);
                if (skipsClear)
                    split.Finish(n);
                else
                    stretches.assign(1, {0, n});
            }
        }
        uint32_t* dstRow = target.Row(y);
        if (exact) {
            // The rows below that read the same texel row over the same span
            // take the same source pixels: blended together, where the
            // kernels can, each source pixel's weights are made once.
            uint32_t* rows[kMaxRows] = {dstRow};
            int count = 1;
            auto sameSource = [&](int below) {
                int bx0, bx1;
                return RasterExecutor::RowSpan(c, below, bx0, bx1) && std::max(bx0, area.left) == x0 &&
                       std::min(bx1, area.right) == x1 && (WrapFixed(c.v.At(x0, below), c.texture->Height()) >> 16) == row;
            };
            if (blend == BlendKind::AlphaOver && k.overRows != nullptr)
                while (count < kMaxRows && y + 1 < area.bottom && sameSource(y + 1))
                    rows[count++] = target.Row(++y);
            for (const auto& [a, b] : stretches) {
                const int lo = std::max(from + a, x0), hi = std::min(from + b, x1);
                if (lo >= hi)
                    continue;
                if (count == 1) {
                    BlendRun(c, blend, dstRow + lo, source.data() + (lo - from), hi - lo, k);
                    continue;
                }
                uint32_t* at[kMaxRows];
                for (int r = 0; r < count; ++r)
                    at[r] = rows[r] + lo;
                k.overRows(at, count, source.data() + (lo - from), hi - lo);
            }
            continue;
        }
        for (const auto& [a, b] : stretches) {
            // A stretch blended on to a whole number of vector widths leaves
            // the kernels no tail; what it takes in is clear and short of the
            // next stretch, and blends to what it was.
            const int lo = std::max(from + a, x0);
            const int hi = std::min(x1, lo + (std::min(from + b, x1) - lo + kSpread - 1) / kSpread * kSpread);
            if (lo < hi)
                BlendRun(c, blend, dstRow + lo, source.data() + (lo - from), hi - lo, k);
        }
    }
}

// A draw whose every source pixel has alpha 0 (a constant diffuse alpha of 0
// scales any texel's alpha to 0) in a blend that keeps the destination where
// the source alpha is 0: it changes nothing.
bool LeavesTargetAsItIs(const DrawCommand& c)
{
    if (c.kind != DrawCommand::Kind::Polygon || c.gradient || c.opaque || (c.color >> 24) != 0)
        return false;
    return c.blend == BlendKind::AlphaOver || c.blend == BlendKind::Additive || c.blend == BlendKind::RevSubtract;
}

// A turned picture point-sampled and alpha-blended with a constant colour:
// the kernels can sample, modulate and blend a span in one pass. (A
// picture that is only scaled keeps the separate passes, which read straight
// from its rows.)
bool DrawsTurnedPointOver(const DrawCommand& c, BlendKind blend, bool textured, const KernelTable& k)
{
    return textured && k.samplePointOver != nullptr && blend == BlendKind::AlphaOver && c.filter == TextureFilter::Point &&
           !c.gradient && !c.colorFromDiffuseOnly && !c.alphaFromDiffuseOnly && c.v.cx != 0;
}

// A picture drawn upright one texel per pixel over a rectangle, modulated by
// one colour and blended over: its pixels are its texels fetched, modulated
// and blended, nothing else.
bool IsPlainCopy(const DrawCommand& c)
{
    return c.kind == DrawCommand::Kind::Polygon && c.textured && c.texture != nullptr &&
           c.texture->Pixels() != nullptr && c.axisAligned && !c.gradient && !c.colorFromDiffuseOnly &&
           !c.alphaFromDiffuseOnly && !c.opaque && c.blend == BlendKind::AlphaOver && c.u.cx == 65536 &&
           c.u.cy == 0 && c.v.cx == 0 && c.v.cy == 65536;
}

// Pictures up to this many texels have their rows cut to where they have
// alpha when drawn one texel per pixel: finding out costs a pass over the
// picture once after each change of it.
constexpr int64_t kCutTexels = 256 * 256;

// Draws a plain copy (IsPlainCopy) inside the rectangle area when every pixel
// there reads a texel of the picture without wrapping, on the texel's centre:
// each row of pixels is then a row of texels read straight and blended by one
// kernel call, with nothing worked out per piece of it. A sprite's rows are
// cut to where it has alpha first (a rain streak is a thin slanted line
// across its picture, and two hundred of them fall at once). False, having
// drawn nothing, where the draw is not such a copy.
bool DrawStraightRows(const DrawCommand& c, RasterTexture& target, const Rect& area, const KernelTable& k)
{
    if (!IsPlainCopy(c) || c.textureOpaqueFormat || (c.color != 0xFFFFFFFFu && k.overCopies == nullptr))
        return false;
    RasterTexture& tex = *c.texture;
    const int64_t bias = c.filter == TextureFilter::Linear ? kLinearBias : 0;
    const int64_t u = c.u.At(area.left, area.top) - bias, v = c.v.At(area.left, area.top) - bias;
    if (bias != 0 && !OnTexelCentres(u, v))
        return false;
    if (u < 0 || v < 0 || (u >> 16) + area.Width() > tex.Width() || (v >> 16) + area.Height() > tex.Height())
        return false;
    const int column = static_cast<int>(u >> 16), row = static_cast<int>(v >> 16);
    const std::shared_ptr<const AlphaCoverage> coverage =
        !tex.IsRenderTarget() && static_cast<int64_t>(tex.Width()) * tex.Height() <= kCutTexels ? tex.Coverage()
                                                                                                 : nullptr;
    const auto over = k.blend[static_cast<int>(BlendKind::AlphaOver)];
    for (int y = area.top; y < area.bottom; ++y) {
        const int texelRow = row + (y - area.top);
        int from = 0, to = area.Width();
        if (coverage != nullptr) {
            const AlphaCoverage::Run* first = coverage->RunsBegin(texelRow);
            const AlphaCoverage::Run* end = coverage->RunsEnd(texelRow);
            if (first == end)
                continue;
            from = std::max(from, first->begin - column);
            to = std::min(to, end[-1].end - column);
            if (from >= to)
                continue;
        }
        const uint32_t* texels = tex.Row(texelRow) + column + from;
        uint32_t* pixels = target.Row(y) + area.left + from;
        if (c.color == 0xFFFFFFFFu)
            over(pixels, texels, to - from);
        else
            k.overCopies(pixels, &texels, 1, c.color, to - from);
    }
    return true;
}

} // namespace

bool RasterExecutor::CopiesAlike(const DrawCommand& first, const DrawCommand& next)
{
    // Shifted copies whose windows are cut at the picture's edges differ in
    // bounds; they share the pass where they overlap. Copies that overlap
    // only a little (one drop of rain across another) gain nothing from it:
    // each would draw most of itself on its own all the same.
    if (!IsPlainCopy(first) || !IsPlainCopy(next) || first.texture != next.texture || first.color != next.color ||
        first.filter != next.filter || first.textureOpaqueFormat != next.textureOpaqueFormat)
        return false;
    const Rect shared = Rect::Overlap(first.bounds, next.bounds);
    return !shared.Empty() && shared.Area() * 4 >= first.bounds.Area() * 3;
}

void RasterExecutor::ExecuteCopies(const DrawCommand* commands, int count, RasterTexture& target, const Rect& clip,
                                   const KernelTable& k)
{
    if (count <= 0)
        return;
    const DrawCommand& c = commands[0];
    // The pixels every copy covers take them in one pass; each copy then
    // draws the rest of its own, in turn, so every pixel still takes the
    // copies that cover it in their order.
    Rect shared = Rect::Overlap(clip, Rect{0, 0, target.Width(), target.Height()});
    for (int i = 0; i < count; ++i)
        shared = Rect::Overlap(shared, commands[i].bounds);
    if (count == 1 || count > kMaxCopies || k.overCopies == nullptr || shared.Empty()) {
        for (int i = 0; i < count; ++i)
            Execute(commands[i], target, clip, k);
        return;
    }
    if (target.Pixels() == nullptr || LeavesTargetAsItIs(c) || c.texture->Width() <= 0 || c.texture->Height() <= 0)
        return;
    const Rect rest[4] = {Rect{clip.left, clip.top, clip.right, shared.top},
                          Rect{clip.left, shared.bottom, clip.right, clip.bottom},
                          Rect{clip.left, shared.top, shared.left, shared.bottom},
                          Rect{shared.right, shared.top, clip.right, shared.bottom}};
    const int top = shared.top, bottom = shared.bottom, left = shared.left, right = shared.right;
    alignas(64) uint32_t buf[kMaxCopies][kChunk];
    const uint32_t* src[kMaxCopies];
    for (int y = top; y < bottom; ++y) {
        uint32_t* dstRow = target.Row(y);
        for (int x = left; x < right; x += kChunk) {
            const int n = std::min(kChunk, right - x);
            for (int i = 0; i < count; ++i)
                src[i] = Fetch(commands[i], x, y, n, buf[i], k);
            k.overCopies(dstRow + x, src, count, c.color, n);
        }
    }
    for (int i = 0; i < count; ++i)
        for (const Rect& part : rest)
            if (!part.Empty() && !Rect::Overlap(part, commands[i].bounds).Empty())
                Execute(commands[i], target, part, k);
}

bool RasterExecutor::RowSpan(const DrawCommand& c, int y, int& outX0, int& outX1)
{
    if (c.axisAligned) {
        // The fill rule already gave the rectangle's pixels as its bounds.
        outX0 = c.bounds.left;
        outX1 = c.bounds.right;
        return y >= c.bounds.top && y < c.bounds.bottom;
    }
    const int64_t Y = static_cast<int64_t>(y) * 256;
    int64_t lo = INT64_MIN, hi = INT64_MAX; // inclusive pixel range
    for (int i = 0; i < c.vertexCount; ++i) {
        const int j = (i + 1) % c.vertexCount;
        const int64_t x0 = c.vx[i], y0 = c.vy[i];
        const int64_t dx = c.vx[j] - x0, dy = c.vy[j] - y0;
        // Clipping can leave two vertices on one fixed-point spot; the edge
        // between them bounds nothing.
        if (dx == 0 && dy == 0)
            continue;
        // Inside when dx * (Y - y0) - dy * (X - x0) > 0, or == 0 on a top or
        // left edge (the top-left fill rule for a clockwise polygon on a
        // y-down screen).
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        const int64_t bias = topLeft ? 0 : 1;
        const int64_t A = -dy * 256;
        const int64_t B = dx * (Y - y0) + dy * x0;
        if (A > 0)
            lo = std::max(lo, CeilDiv(bias - B, A));
        else if (A < 0)
            hi = std::min(hi, FloorDiv(B - bias, -A));
        else if (B - bias < 0)
            return false;
    }
    if (lo > hi)
        return false;
    outX0 = static_cast<int>(std::max<int64_t>(lo, INT32_MIN / 2));
    outX1 = static_cast<int>(std::min<int64_t>(hi, INT32_MAX / 2)) + 1;
    return true;
}

void RasterExecutor::Execute(const DrawCommand& c, RasterTexture& target, const Rect& clip, const KernelTable& k)
{
    const int top = std::max({c.bounds.top, clip.top, 0});
    const int bottom = std::min({c.bounds.bottom, clip.bottom, target.Height()});
    const int left = std::max({c.bounds.left, clip.left, 0});
    const int right = std::min({c.bounds.right, clip.right, target.Width()});
    if (top >= bottom || left >= right || target.Pixels() == nullptr || LeavesTargetAsItIs(c))
        return;
    if (c.kind == DrawCommand::Kind::Clear) {
        for (int y = top; y < bottom; ++y)
            std::fill(target.Row(y) + left, target.Row(y) + right, c.color);
        return;
    }
    const bool textured = c.textured && c.texture != nullptr && c.texture->Pixels() != nullptr &&
                          c.texture->Width() > 0 && c.texture->Height() > 0;
    // An opaque draw in alpha-over mode writes its source as it is.
    const BlendKind blend = (c.opaque && c.blend == BlendKind::AlphaOver && !c.gradient) ? BlendKind::Replace : c.blend;
    // A picture whose part on the target is all clear (the middle of a ring
    // grown past the screen) changes nothing there.
    if (textured && MayPassOverClearTexels(c, blend)) {
        const std::shared_ptr<const AlphaCoverage> all = c.texture->Coverage();
        if (all != nullptr && IsClearArea(c, *all, Rect{left, top, right, bottom}))
            return;
    }
    if (textured && RepeatsRows(c, blend)) {
        DrawRepeatedRows(c, target, Rect{left, top, right, bottom}, blend, k);
        return;
    }
    if (textured && DrawStraightRows(c, target, Rect{left, top, right, bottom}, k))
        return;
    alignas(64) uint32_t buf[kChunk];
    alignas(64) uint32_t color[kChunk];
    const bool fusedPointOver = DrawsTurnedPointOver(c, blend, textured, k);
    // Texels tinted by one colour and blended over: one pass over the
    // pixels instead of a tint pass and a blend pass.
    const bool tintedOver = textured && !fusedPointOver && blend == BlendKind::AlphaOver && !c.gradient &&
                            !c.colorFromDiffuseOnly && !c.alphaFromDiffuseOnly && c.color != 0xFFFFFFFFu &&
                            k.overCopies != nullptr;
    // Corner colours that change only from row to row (a fade from top to
    // bottom): each row is one colour blended over.
    const bool flatRows = !textured && c.gradient && blend == BlendKind::AlphaOver && k.colorOver != nullptr &&
                          c.channel[0].cx == 0 && c.channel[1].cx == 0 && c.channel[2].cx == 0 && c.channel[3].cx == 0;
    // Texels written as they are (the screen put on the back buffer, an
    // opaque background): fetched straight into the target's row.
    const bool copiesTexels = textured && blend == BlendKind::Replace && !c.gradient && !c.colorFromDiffuseOnly &&
                              !c.alphaFromDiffuseOnly && c.color == 0xFFFFFFFFu && c.texture.get() != &target;
    // Pixels from .. to - 1 of row y, fetched, modulated and blended.
    auto drawRun = [&](uint32_t* dstRow, int y, int from, int to) {
        if (fusedPointOver && to > from) {
            const RasterTexture& tex = *c.texture;
            k.samplePointOver(MakeSampleSpan(tex.Pixels(), tex.Width(), tex.Height(), c.textureOpaqueFormat, false,
                                             c.u.At(from, y), c.v.At(from, y), c.u.cx, c.v.cx),
                              c.color, dstRow + from, to - from);
            return;
        }
        // One colour written as it is (an opaque panel): filled in place.
        if (!textured && blend == BlendKind::Replace && !c.gradient) {
            std::fill(dstRow + from, dstRow + std::max(from, to), c.color);
            return;
        }
        if (flatRows && to > from) {
            uint32_t rowColor = 0;
            k.gradient(RowGradient(c, from, y), &rowColor, 1);
            k.colorOver(dstRow + from, rowColor, to - from);
            return;
        }
        for (int x = from; x < to; x += kChunk) {
            const int n = std::min(kChunk, to - x);
            if (copiesTexels) {
                const uint32_t* texels = Fetch(c, x, y, n, dstRow + x, k);
                if (texels != dstRow + x)
                    std::memcpy(dstRow + x, texels, static_cast<size_t>(n) * 4);
                continue;
            }
            if (tintedOver) {
                const uint32_t* texels = Fetch(c, x, y, n, buf, k);
                k.overCopies(dstRow + x, &texels, 1, c.color, n);
                continue;
            }
            // A flat colour blended over needs no source run at all.
            if (!textured && blend == BlendKind::AlphaOver && !c.gradient && k.colorOver != nullptr) {
                k.colorOver(dstRow + x, c.color, n);
                continue;
            }
            BlendRun(c, blend, dstRow + x, SourceRun(c, textured, x, y, n, buf, color, k), n, k);
        }
    };
    // The one-pass kernel passes over clear texels itself, sixteen pixels at
    // a time, for less than looking them up costs where few are clear. A
    // picture drawn upright finds its rows' clear stretches exactly.
    const bool upright = textured && IsUpright(c);
    const std::shared_ptr<const AlphaCoverage> coverage =
        textured && !fusedPointOver && SkipsClearTexels(c, blend) ? c.texture->Coverage() : nullptr;
    std::vector<AlphaCoverage::Run> runs;
    std::vector<std::pair<int, int>> stretches;
    for (int y = top; y < bottom; ++y) {
        int x0, x1;
        if (!RowSpan(c, y, x0, x1))
            continue;
        x0 = std::max(x0, left);
        x1 = std::min(x1, right);
        uint32_t* dstRow = target.Row(y);
        if (coverage == nullptr) {
            drawRun(dstRow, y, x0, x1);
            continue;
        }
        if (upright && x0 < x1 && UprightStretches(c, *coverage, x0, x1, y, runs, stretches)) {
            for (const auto& [a, b] : stretches)
                drawRun(dstRow, y, a, b);
            continue;
        }
        // Pieces whose texels are all clear are passed over; the others are
        // drawn in runs as long as they come.
        int runStart = x0;
        for (int x = x0; x < x1; x += kPiece) {
            const int end = std::min(x1, x + kPiece);
            if (IsClearPiece(c, *coverage, x, end - 1, y)) {
                drawRun(dstRow, y, runStart, x);
                runStart = end;
            }
        }
        drawRun(dstRow, y, runStart, x1);
    }
}

} // namespace Platform
