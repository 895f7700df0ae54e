/*
 * Plain per-pixel versions of the raster kernels (blends, modulation, wrapped fixed-point texture
 * sampling, gradients and wipe steps) are gathered into the kScalar table, and this file also
 * picks the table the program draws with. Pixels are 32-bit words with alpha in the top byte, and
 * each channel is taken out by shifting. ActiveKernels returns a table set through OverrideKernels
 * if there is one. Otherwise it chooses once per process from QV_KERNELS and the vector tables
 * that exist, and falls back to kScalar.
 */
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/RasterKernels.h"

// The scalar references. They read like the formulas in RasterKernels.h and
// are what the vector versions are tested against.
namespace Platform {
namespace {

inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
// Rounded x / 255 for products of two bytes. For example, 65025 gives t = 65153, and (65153 + 254)
// >> 8 = 255; 128 gives (256 + 1) >> 8 = 1.
inline uint32_t Div255(uint32_t x)
{
    const uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}

void BlendReplace(uint32_t* dst, const uint32_t* src, int count)
{
    if (count > 0)
        std::memmove(dst, src, static_cast<size_t>(count) * 4);
}

void BlendAlphaOver(uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = s >> 24;
        // A clear source leaves the destination untouched, and an opaque one is copied exactly
        // with no rounding.
        if (a == 0)
            continue;
        if (a == 255) {
            dst[i] = s;
            continue;
        }
        const uint32_t d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= Div255(Channel(s, shift) * a + Channel(d, shift) * (255 - a)) << shift;
        dst[i] = out;
    }
}

void BlendAdditive(uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = s >> 24;
        if (a == 0)
            continue;
        const uint32_t d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            // The source channel is weighted by its alpha through Mul255, added, and clamped at
            // 255.
            uint32_t c = Channel(d, shift) + Mul255(Channel(s, shift), a);
            out |= (c > 255 ? 255 : c) << shift;
        }
        dst[i] = out;
    }
}

void BlendRevSubtract(uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = s >> 24;
        if (a == 0)
            continue;
        const uint32_t d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t keep = Mul255(Channel(d, shift), 255 - a);
            const uint32_t take = Mul255(Channel(s, shift), a);
            // The difference floors at 0 instead of wrapping.
            out |= (keep > take ? keep - take : 0) << shift;
        }
        dst[i] = out;
    }
}

void BlendSrcColor(uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = s >> 24;
        // Clear sources are not skipped here, since the destination-times-source term still
        // changes the pixel.
        const uint32_t d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t c = Mul255(Channel(s, shift), a) + Mul255(Channel(d, shift), Channel(s, shift));
            out |= (c > 255 ? 255 : c) << shift;
        }
        dst[i] = out;
    }
}

void ColorOver(uint32_t* dst, uint32_t color, int count)
{
    for (int i = 0; i < count; ++i)
        BlendAlphaOver(dst + i, &color, 1);
}

void Modulate(uint32_t* buf, uint32_t color, int count)
{
    // Modulating by opaque white changes nothing.
    if (color == 0xFFFFFFFFu)
        return;
    for (int i = 0; i < count; ++i) {
        const uint32_t s = buf[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= Mul255(Channel(s, shift), Channel(color, shift)) << shift;
        buf[i] = out;
    }
}

void CopyOpaque(uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i] | 0xFF000000u;
}

void SamplePoint(const SampleSpan& s, uint32_t* out, int count)
{
    // u and v are 16.16 fixed point, and the periods are the texture size in the same format for
    // StepWrapped.
    const uint32_t uPeriod = static_cast<uint32_t>(s.width) << 16, vPeriod = static_cast<uint32_t>(s.height) << 16;
    const uint32_t alpha = s.opaqueFormat ? 0xFF000000u : 0u;
    uint32_t u = s.u, v = s.v;
    for (int i = 0; i < count; ++i) {
        // The texel index is the integer part of each coordinate. For example, u = 0x00038000
        // reads column 3.
        out[i] = s.texels[static_cast<size_t>(v >> 16) * static_cast<size_t>(s.width) + (u >> 16)] | alpha;
        u = StepWrapped(u, s.du, uPeriod);
        v = StepWrapped(v, s.dv, vPeriod);
    }
}

uint32_t Bilinear(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fx, uint32_t fy)
{
    // fx and fy are eighths of 256, so the four weights sum to 65536. For example, fx = 64 and fy
    // = 0 give 49152 and 16384.
    const uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = Channel(t00, shift) * w00 + Channel(t10, shift) * w10 + Channel(t01, shift) * w01 +
                           Channel(t11, shift) * w11;
        // Adds half of 65536 and divides, rounding the weighted sum once.
        out |= ((c + 32768) >> 16) << shift;
    }
    return out;
}

void SampleLinear(const SampleSpan& s, uint32_t* out, int count)
{
    const uint32_t uPeriod = static_cast<uint32_t>(s.width) << 16, vPeriod = static_cast<uint32_t>(s.height) << 16;
    const uint32_t alpha = s.opaqueFormat ? 0xFF000000u : 0u;
    const size_t w = static_cast<size_t>(s.width);
    uint32_t u = s.u, v = s.v;
    for (int i = 0; i < count; ++i) {
        const uint32_t x0 = u >> 16, y0 = v >> 16;
        // At the last column or row the neighbour wraps to 0, matching the wrapped stepping.
        const uint32_t x1 = x0 + 1 == static_cast<uint32_t>(s.width) ? 0 : x0 + 1;
        const uint32_t y1 = y0 + 1 == static_cast<uint32_t>(s.height) ? 0 : y0 + 1;
        const uint32_t* row0 = s.texels + y0 * w;
        const uint32_t* row1 = s.texels + y1 * w;
        // Bits 8 to 15 of each coordinate give the 8-bit fraction.
        out[i] = Bilinear(row0[x0] | alpha, row0[x1] | alpha, row1[x0] | alpha, row1[x1] | alpha, (u >> 8) & 255,
                          (v >> 8) & 255);
        u = StepWrapped(u, s.du, uPeriod);
        v = StepWrapped(v, s.dv, vPeriod);
    }
}

void Gradient(const GradientSpan& g, uint32_t* out, int count)
{
    // Each channel is a 16.16 value held in 64 bits, so long spans do not overflow; k = 0 is the
    // lowest byte.
    int64_t value[4] = {g.start[0], g.start[1], g.start[2], g.start[3]};
    for (int i = 0; i < count; ++i) {
        uint32_t pixel = 0;
        for (int k = 0; k < 4; ++k) {
            // Rounds and clamps. For example, 0xFF8000 rounds to 256 and is stored as 255.
            const int64_t c = (value[k] + 32768) >> 16;
            pixel |= static_cast<uint32_t>(c < 0 ? 0 : c > 255 ? 255 : c) << (8 * k);
            value[k] += g.step[k];
        }
        out[i] = pixel;
    }
}

void ModulateEach(uint32_t* buf, const uint32_t* color, uint32_t force, int count)
{
    for (int i = 0; i < count; ++i) {
        // force is ORed in before the multiply; 0xFF000000 makes the result's alpha equal the
        // colour's alpha.
        const uint32_t s = buf[i] | force, c = color[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= Mul255(Channel(s, shift), Channel(c, shift)) << shift;
        buf[i] = out;
    }
}

void OverCopies(uint32_t* dst, const uint32_t* const* src, int copies, uint32_t color, int count)
{
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < copies; ++k) {
            // The copies are tinted and blended in order of k, so later copies land on top.
            uint32_t s = src[k][i];
            Modulate(&s, color, 1);
            BlendAlphaOver(dst + i, &s, 1);
        }
}

void OverRows(uint32_t* const* dst, int rows, const uint32_t* src, int count)
{
    for (int r = 0; r < rows; ++r)
        BlendAlphaOver(dst[r], src, count);
}

WipeRow WipeHide(uint32_t* pixels, const uint8_t* rule, const WipeWindow& w, int count)
{
    WipeRow row{255, false};
    for (int i = 0; i < count; ++i) {
        // Both ends of the window are inclusive.
        const bool in = rule[i] >= w.low && rule[i] <= w.high;
        uint32_t a = pixels[i] >> 24;
        if (in) {
            // Alpha falls by speed and stops at 0.
            a = a > w.speed ? a - w.speed : 0;
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | a << 24;
        }
        row.moved |= in;
        // Gives the least rule value among pixels still visible, or 255 when none remain.
        const uint8_t next = a != 0 ? rule[i] : 255;
        row.next = std::min(row.next, next);
    }
    return row;
}

WipeRow WipeShow(uint32_t* pixels, const uint8_t* rule, const uint8_t* initial, const WipeWindow& w, int count)
{
    WipeRow row{0, false};
    for (int i = 0; i < count; ++i) {
        const bool in = rule[i] >= w.low && rule[i] <= w.high;
        uint32_t a = pixels[i] >> 24;
        if (in) {
            // Alpha rises by speed but never past the pixel's initial alpha.
            a = std::min<uint32_t>(a + w.speed, initial[i]);
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | a << 24;
        }
        row.moved |= in;
        // Gives the greatest rule value among pixels not yet back at their initial alpha, or 0
        // when all are.
        const uint8_t next = a < initial[i] ? rule[i] : 0;
        row.next = std::max(row.next, next);
    }
    return row;
}

// The entries are positional, so their order must follow KernelTable's fields.
const KernelTable kScalar = {
    "scalar",
    {BlendReplace, BlendAlphaOver, BlendAdditive, BlendRevSubtract, BlendSrcColor},
    Modulate,
    CopyOpaque,
    SamplePoint,
    SampleLinear,
    nullptr,
    ColorOver,
    Gradient,
    ModulateEach,
    OverCopies,
    OverRows,
    WipeHide,
    WipeShow,
    false,
};

} // namespace

const KernelTable& ScalarKernels() { return kScalar; }

namespace {
// Atomic so that a table stored on one thread is seen by readers on others.
std::atomic<const KernelTable*> g_override{nullptr};
}

void OverrideKernels(const KernelTable* table) { g_override.store(table); }

const KernelTable& ActiveKernels()
{
    // The override is checked on every call, so it also takes effect after the one-time choice.
    if (const KernelTable* forced = g_override.load())
        return *forced;
    // The static lambda runs once; later changes to the environment are ignored.
    static const KernelTable* chosen = [] {
        const char* force = std::getenv("QV_KERNELS");
        const std::string want = force != nullptr ? force : "";
        if (want == "scalar")
            return &kScalar;
        if (want == "sse2" && Sse2Kernels() != nullptr)
            return Sse2Kernels();
        // An empty or unknown value tries AVX-512, then AVX2, then SSE2. "avx2" skips AVX-512, and
        // "sse2" with no SSE2 table ends at scalar.
        if (want != "sse2" && want != "avx2" && Avx512Kernels() != nullptr)
            return Avx512Kernels();
        if (want != "sse2" && Avx2Kernels() != nullptr)
            return Avx2Kernels();
        if (Sse2Kernels() != nullptr)
            return Sse2Kernels();
        return &kScalar;
    }();
    return *chosen;
}

} // namespace Platform
