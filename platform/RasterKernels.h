#pragma once

#include <cstdint>
#include <initializer_list>

namespace Platform {

// The pixel kernels of the rasterizer. Each exists as a plain scalar
// reference, which is the definition, and as SSE2, AVX2 and AVX-512 versions
// chosen at run time; the vector versions give the same bytes for every input.
//
// Pixels are 0xAARRGGBB. All four channels, alpha included, go through the
// same formula. The one rounding rule for products of two 8-bit values is
//     Mul(x, y) = (x * y + 127) / 255      (round to nearest; never a tie)
// computed as ((t + (t >> 8)) >> 8) with t = x * y + 128, which is exact
// for every product of two bytes. A sum of two products is rounded once.
//
//   alpha over   (ADD, SRCALPHA, INVSRCALPHA): d = (s * a + d * (255 - a) + 127) / 255
//   additive     (ADD, SRCALPHA, ONE):         d = min(255, d + Mul(s, a))
//   reverse sub  (REVSUBTRACT, SRCALPHA, INVSRCALPHA):
//                                              d = max(0, Mul(d, 255 - a) - Mul(s, a))
//   source colour (ADD, SRCALPHA, SRCCOLOR):   d = min(255, Mul(s, a) + Mul(d, s))
//   replace      (blending off):               d = s
// where a is the source pixel's alpha. Modulation: c = Mul(texel, diffuse)
// per channel.
enum class BlendKind : uint8_t { Replace, AlphaOver, Additive, RevSubtract, SrcColor, Generic };

// A run of pixels sampling a repeating texture along a straight line (a row
// of a rotated or scaled polygon). Positions are texel coordinates in 16.16
// fixed point: u of the first pixel and du, its change from one pixel to the
// next, both already reduced into [0, width x 65536), v and dv likewise into
// [0, height x 65536). Because the texture repeats, adding the step and
// subtracting the period once when the sum passes it gives exactly the
// position a pixel would have on its own: no division per pixel.
//
//   point:  texel (u >> 16, v >> 16)
//   linear: u and v are measured from texel centres (0.5 texel less, rounded
//           to 1/256 texel); x0 = u >> 16, fx = (u >> 8) & 255, x1 = x0 + 1
//           wrapped, and the same in y. Each channel is
//             (t00 (256 - fx)(256 - fy) + t10 fx (256 - fy)
//              + t01 (256 - fx) fy + t11 fx fy + 32768) >> 16
//           a weighted sum rounded once.
// A texture in X8R8G8B8 (opaque) samples with alpha 255, before filtering.
// Widths and heights are at most 16384, so every position fits in 31 bits.
struct SampleSpan {
    const uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
    bool opaqueFormat = false;
    uint32_t u = 0, v = 0;
    uint32_t du = 0, dv = 0;
};

// A run of pixels of a four-corner colour: each channel (blue, green, red,
// alpha) is a plane in 16.16 fixed point whose value at the first pixel is
// start[k] and which moves by step[k] from one pixel to the next. Channel k
// of pixel i is
//     clamp((start[k] + i x step[k] + 32768) >> 16, 0, 255)
// exactly what evaluating the plane at that pixel on its own gives: the
// stepping is exact in 64 bits.
struct GradientSpan {
    int64_t start[4] = {};
    int64_t step[4] = {};
};

// One step of a rule-picture wipe over a row: the rule value of each pixel
// says when the wipe reaches it, and the pixels whose rule value lies in the
// window [low, high] (low < high) move their alpha by speed, down to 0 when
// hiding, up to the alpha they started with when showing:
//     hide: a' = in ? max(a - speed, 0) : a
//     show: a' = in ? min(a + speed, initial) : a
// with in = low <= rule <= high; the colour bytes stay. The step after looks
// for the lowest rule value still visible (hiding) or the highest not yet
// back at its alpha (showing); the row gives it from the alphas it has just
// written, so the board is read once a step:
//     hide: the least of (a' != 0 ? rule : 255) over the row
//     show: the most of (a' < initial ? rule : 0) over the row
// and whether some pixel of the row was in the window. An empty row gives
// 255 (hiding) or 0 (showing), and false.
struct WipeWindow {
    uint8_t low = 0, high = 0;
    uint8_t speed = 1;
};
struct WipeRow {
    uint8_t next = 0; // the lowest or highest rule value, as above
    bool moved = false;
};

// The most copies overCopies takes at once.
constexpr int kMaxCopies = 8;
// The most destination rows overRows takes at once.
constexpr int kMaxRows = 8;

struct KernelTable {
    const char* name;
    // dst[i] = blend(src[i], dst[i]) for the four fixed blends and replace.
    void (*blend[5])(uint32_t* dst, const uint32_t* src, int count);
    // buf[i] = Mul(buf[i], color) per channel.
    void (*modulate)(uint32_t* buf, uint32_t color, int count);
    // dst[i] = src[i] | 0xFF000000 (reading an X8R8G8B8 surface).
    void (*copyOpaque)(uint32_t* dst, const uint32_t* src, int count);
    // out[i] = the texel of pixel i of the span, point-sampled or filtered.
    void (*samplePoint)(const SampleSpan& span, uint32_t* out, int count);
    void (*sampleLinear)(const SampleSpan& span, uint32_t* out, int count);
    // dst[i] = alpha over of (the point-sampled texel of pixel i, modulated
    // by color) onto dst[i]: samplePoint, modulate and blend in one pass,
    // with the same bytes. Null where the three passes are as fast.
    void (*samplePointOver)(const SampleSpan& span, uint32_t color, uint32_t* dst, int count);
    // dst[i] = alpha over of color onto dst[i] (a flat colour: no source
    // pixels to read). Null where the blend kernel is as fast.
    void (*colorOver)(uint32_t* dst, uint32_t color, int count);
    // out[i] = the colour of pixel i of a four-corner colour's run.
    void (*gradient)(const GradientSpan& span, uint32_t* out, int count);
    // buf[i] = Mul(buf[i] | force, color[i]) per channel: texels modulated
    // by a colour a pixel. A channel whose bits are set in force takes the
    // colour's value alone (Mul(255, c) is c).
    void (*modulateEach)(uint32_t* buf, const uint32_t* color, uint32_t force, int count);
    // Copies of a picture laid over each other (at most kMaxCopies; one is a
    // picture tinted and blended in one pass): for each pixel, copy k in
    // turn (k = 0 .. copies - 1) modulated by color and blended over, i.e.
    //     d = alpha over of Mul(src[k][i], color) onto d
    // the bytes modulate and the alpha-over blend give a copy at a time, in
    // one pass over dst.
    void (*overCopies)(uint32_t* dst, const uint32_t* const* src, int copies, uint32_t color, int count);
    // dst[r][i] = alpha over of src[i] onto dst[r][i] for each of rows
    // destination runs (at most kMaxRows): one source row blended onto the
    // rows of pixels that read it, its alphas spread once for all of them.
    // Null where blend[AlphaOver] a row at a time is as fast.
    void (*overRows)(uint32_t* const* dst, int rows, const uint32_t* src, int count);
    // A rule wipe's step over a row of pixels, its rule values and (showing)
    // the alphas the pixels started with.
    WipeRow (*wipeHide)(uint32_t* pixels, const uint8_t* rule, const WipeWindow& window, int count);
    WipeRow (*wipeShow)(uint32_t* pixels, const uint8_t* rule, const uint8_t* initial, const WipeWindow& window,
                        int count);
    // True where samplePoint reads a row drawn upright at the picture's size
    // or larger a whole vector at a time, faster than copying each texel
    // over its pixels one by one.
    bool spreadsSlowerThanSampling = false;
};

// The end of a vector kernel's wipe of a row: the pixels from `done` on,
// which fill no vector, go through `rest` (the reference, or a narrower
// table), and the row's answer joins theirs to the vectors'. The vectors
// kept the least of a key a pixel: its rule value (hiding) or the
// complement of it (showing), all ones where it does not count.
template <bool kShow>
WipeRow FinishWipe(const KernelTable& rest, uint32_t* pixels, const uint8_t* rule, const uint8_t* initial,
                   const WipeWindow& w, int count, int done, uint8_t leastKey, bool moved)
{
    if constexpr (kShow) {
        const WipeRow tail = rest.wipeShow(pixels + done, rule + done, initial + done, w, count - done);
        const auto most = static_cast<uint8_t>(255 - leastKey);
        return {most > tail.next ? most : tail.next, moved || tail.moved};
    } else {
        const WipeRow tail = rest.wipeHide(pixels + done, rule + done, w, count - done);
        return {leastKey < tail.next ? leastKey : tail.next, moved || tail.moved};
    }
}

const KernelTable& ScalarKernels();
// Null when the processor (or the build) lacks the instruction set.
const KernelTable* Sse2Kernels();
const KernelTable* Avx2Kernels();
// AVX2's kernels, but for linear sampling, point sampling of rows drawn
// upright, the one-pass point sampling of turned pictures, alpha over of
// one row onto several and copies of an opaque picture under a white tint
// blended together, which take sixteen pixels at a time (AVX-512 F and BW),
// and a rule wipe's step, which takes 64 (level with AVX2's on a board of the
// game's size: both wait on memory). The plain alpha-over blend stays AVX2's: sixteen pixels at a time
// drew a typical frame about a quarter slower, measured side by side.
const KernelTable* Avx512Kernels();
// The best table for this processor; QV_KERNELS=scalar|sse2|avx2|avx512
// forces one.
const KernelTable& ActiveKernels();
// Makes the device use the table given (null: the processor's best again);
// tests compare whole frames drawn with each instruction set.
void OverrideKernels(const KernelTable* table);

// One pixel's step along a span: p + dp, less the period once it passes it
// (p and dp are both below the period).
inline uint32_t StepWrapped(uint32_t p, uint32_t dp, uint32_t period)
{
    p += dp;
    return p >= period ? p - period : p;
}

// A step that passes half the period is one backwards: the signed step in
// 16.16 texels.
inline int64_t SignedStep(uint32_t step, uint32_t period)
{
    return step < period / 2 ? static_cast<int64_t>(step) : static_cast<int64_t>(step) - static_cast<int64_t>(period);
}

// The start of a span spread over the lanes of a vector: lane k holds pixel
// k's position, and one round moves every lane on by the step of kLanes
// pixels (found by doubling the step: no division).
template <int kLanes>
struct SpanLanes {
    alignas(64) uint32_t u[kLanes];
    alignas(64) uint32_t v[kLanes];
    uint32_t du, dv; // a round's step
    uint32_t uPeriod, vPeriod;

    explicit SpanLanes(const SampleSpan& s)
        : du(s.du), dv(s.dv), uPeriod(static_cast<uint32_t>(s.width) << 16), vPeriod(static_cast<uint32_t>(s.height) << 16)
    {
        uint32_t pu = s.u, pv = s.v;
        for (int k = 0; k < kLanes; ++k) {
            u[k] = pu;
            v[k] = pv;
            pu = StepWrapped(pu, s.du, uPeriod);
            pv = StepWrapped(pv, s.dv, vPeriod);
        }
        for (int n = 1; n < kLanes; n *= 2) {
            du = StepWrapped(du, du, uPeriod);
            dv = StepWrapped(dv, dv, vPeriod);
        }
    }
};

// t modulo the period of n texels in 16.16 fixed point, in [0, n x 65536):
// a repeating texture looks the same from there.
inline uint32_t WrapFixed(int64_t t, int n)
{
    const int64_t period = static_cast<int64_t>(n) << 16;
    // Most positions already lie in the picture: no division for them.
    if (static_cast<uint64_t>(t) < static_cast<uint64_t>(period))
        return static_cast<uint32_t>(t);
    int64_t r = t % period;
    if (r < 0)
        r += period;
    return static_cast<uint32_t>(r);
}

// Linear filtering measures positions from texel centres, to 1/256 texel.
constexpr int64_t kLinearBias = 32768 - 128;

// The span of pixels whose texel position (16.16, any size or sign) is (u, v)
// at the first pixel and moves by (du, dv) from one pixel to the next.
inline SampleSpan MakeSampleSpan(const uint32_t* texels, int width, int height, bool opaqueFormat, bool linear,
                                 int64_t u, int64_t v, int64_t du, int64_t dv)
{
    const int64_t bias = linear ? kLinearBias : 0;
    SampleSpan s;
    s.texels = texels;
    s.width = width;
    s.height = height;
    s.opaqueFormat = opaqueFormat;
    s.u = WrapFixed(u - bias, width);
    s.v = WrapFixed(v - bias, height);
    s.du = WrapFixed(du, width);
    s.dv = WrapFixed(dv, height);
    return s;
}

// Whether every value (plus the rounding half) of the gradient's run of count
// pixels fits in 32 bits, so that vectors of 32-bit lanes can step it: the
// planes are straight, so the first and last pixels bound the rest.
inline bool GradientFitsInt32(const GradientSpan& g, int count)
{
    constexpr int64_t kLimit = int64_t{1} << 32;
    for (int k = 0; k < 4; ++k) {
        if (g.step[k] > kLimit || g.step[k] < -kLimit || g.start[k] > kLimit || g.start[k] < -kLimit)
            return false;
        const int64_t first = g.start[k] + 32768;
        const int64_t last = first + static_cast<int64_t>(count > 0 ? count - 1 : 0) * g.step[k];
        for (const int64_t v : {first, last})
            if (v < INT32_MIN || v > INT32_MAX)
                return false;
    }
    return true;
}

// The run from pixel i of g on.
inline GradientSpan GradientFrom(const GradientSpan& g, int i)
{
    GradientSpan rest = g;
    for (int k = 0; k < 4; ++k)
        rest.start[k] += static_cast<int64_t>(i) * g.step[k];
    return rest;
}

inline uint32_t Mul255(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace Platform
