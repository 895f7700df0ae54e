#include <emmintrin.h>

#include <algorithm>

#include "platform/RasterKernels.h"

// SSE2 versions of the kernels, four pixels at a time; the heads and tails
// that do not fill a vector go through the scalar reference.
namespace Platform {
namespace {

// (t + (t >> 8)) >> 8 with t = x + 128 is (t x 257) >> 16 for every t below
// 65536: one high multiply.
inline __m128i Div255(__m128i x)
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Alpha of each pixel copied to its four 16-bit lanes.
inline __m128i SpreadAlpha(__m128i px16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline __m128i AlphaOver4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    const __m128i alo = SpreadAlpha(slo), ahi = SpreadAlpha(shi);
    const __m128i rlo = _mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo)));
    const __m128i rhi = _mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi)));
    return _mm_packus_epi16(Div255(rlo), Div255(rhi));
}

void BlendAlphaOver(uint32_t* dst, const uint32_t* src, int count)
{
    const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = Load(src + i);
        const __m128i sa = _mm_and_si128(s, amask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF)
            continue; // four transparent pixels
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, amask)) == 0xFFFF) {
            Store(dst + i, s); // four opaque pixels
            continue;
        }
        Store(dst + i, AlphaOver4(s, Load(dst + i)));
    }
    ScalarKernels().blend[static_cast<int>(BlendKind::AlphaOver)](dst + i, src + i, count - i);
}

// Mul(s, a) per channel, packed back to bytes.
inline __m128i ScaleByAlpha(__m128i s)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    return _mm_packus_epi16(Div255(_mm_mullo_epi16(slo, SpreadAlpha(slo))), Div255(_mm_mullo_epi16(shi, SpreadAlpha(shi))));
}

void BlendAdditive(uint32_t* dst, const uint32_t* src, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        Store(dst + i, _mm_adds_epu8(Load(dst + i), ScaleByAlpha(Load(src + i))));
    ScalarKernels().blend[static_cast<int>(BlendKind::Additive)](dst + i, src + i, count - i);
}

void BlendRevSubtract(uint32_t* dst, const uint32_t* src, int count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        const __m128i alo = SpreadAlpha(slo), ahi = SpreadAlpha(shi);
        const __m128i keep = _mm_packus_epi16(Div255(_mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo))),
                                              Div255(_mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi))));
        const __m128i take = _mm_packus_epi16(Div255(_mm_mullo_epi16(slo, alo)), Div255(_mm_mullo_epi16(shi, ahi)));
        Store(dst + i, _mm_subs_epu8(keep, take));
    }
    ScalarKernels().blend[static_cast<int>(BlendKind::RevSubtract)](dst + i, src + i, count - i);
}

void BlendSrcColor(uint32_t* dst, const uint32_t* src, int count)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        const __m128i dd = _mm_packus_epi16(Div255(_mm_mullo_epi16(dlo, slo)), Div255(_mm_mullo_epi16(dhi, shi)));
        Store(dst + i, _mm_adds_epu8(ScaleByAlpha(s), dd));
    }
    ScalarKernels().blend[static_cast<int>(BlendKind::SrcColor)](dst + i, src + i, count - i);
}

void BlendReplace(uint32_t* dst, const uint32_t* src, int count)
{
    ScalarKernels().blend[static_cast<int>(BlendKind::Replace)](dst, src, count);
}

void Modulate(uint32_t* buf, uint32_t color, int count)
{
    if (color == 0xFFFFFFFFu)
        return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = Load(buf + i);
        const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), k));
        const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), k));
        Store(buf + i, _mm_packus_epi16(lo, hi));
    }
    ScalarKernels().modulate(buf + i, color, count - i);
}

void CopyOpaque(uint32_t* dst, const uint32_t* src, int count)
{
    const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4)
        Store(dst + i, _mm_or_si128(Load(src + i), amask));
    ScalarKernels().copyOpaque(dst + i, src + i, count - i);
}

// Four filtered pixels from their four texels and fractions (32-bit lanes).
// The horizontal pass is exact in 16 bits (at most 255 x 256); the vertical
// pass multiplies pairs with madd, which is signed, so the horizontal sums are
// offset by 32768 and the offset, times the weights' sum of 256, is added
// back: the weighted sum is the reference's, rounded once.
inline __m128i Bilinear4(__m128i t00, __m128i t10, __m128i t01, __m128i t11, __m128i fx, __m128i fy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wx1 = _mm_or_si128(fx, _mm_slli_epi32(fx, 16));
    const __m128i wx0 = _mm_sub_epi16(_mm_set1_epi16(256), wx1);
    const __m128i wx0lo = _mm_unpacklo_epi32(wx0, wx0), wx0hi = _mm_unpackhi_epi32(wx0, wx0);
    const __m128i wx1lo = _mm_unpacklo_epi32(wx1, wx1), wx1hi = _mm_unpackhi_epi32(wx1, wx1);
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    auto across = [&](__m128i a, __m128i b, __m128i wa, __m128i wb, bool high) {
        const __m128i a16 = high ? _mm_unpackhi_epi8(a, zero) : _mm_unpacklo_epi8(a, zero);
        const __m128i b16 = high ? _mm_unpackhi_epi8(b, zero) : _mm_unpacklo_epi8(b, zero);
        return _mm_xor_si128(_mm_add_epi16(_mm_mullo_epi16(a16, wa), _mm_mullo_epi16(b16, wb)), flip);
    };
    const __m128i h0lo = across(t00, t10, wx0lo, wx1lo, false), h0hi = across(t00, t10, wx0hi, wx1hi, true);
    const __m128i h1lo = across(t01, t11, wx0lo, wx1lo, false), h1hi = across(t01, t11, wx0hi, wx1hi, true);
    const __m128i wy = _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(256), fy), _mm_slli_epi32(fy, 16));
    const __m128i bias = _mm_set1_epi32((1 << 23) + 32768);
    auto down = [&](__m128i pairs, __m128i weights) {
        return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), bias), 16);
    };
    const __m128i r0 = down(_mm_unpacklo_epi16(h0lo, h1lo), _mm_shuffle_epi32(wy, 0x00));
    const __m128i r1 = down(_mm_unpackhi_epi16(h0lo, h1lo), _mm_shuffle_epi32(wy, 0x55));
    const __m128i r2 = down(_mm_unpacklo_epi16(h0hi, h1hi), _mm_shuffle_epi32(wy, 0xAA));
    const __m128i r3 = down(_mm_unpackhi_epi16(h0hi, h1hi), _mm_shuffle_epi32(wy, 0xFF));
    return _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3));
}

// SSE2 has no gather: the positions step in scalar code, the filter runs in
// vectors.
void SampleLinear(const SampleSpan& s, uint32_t* out, int count)
{
    const uint32_t uPeriod = static_cast<uint32_t>(s.width) << 16, vPeriod = static_cast<uint32_t>(s.height) << 16;
    const uint32_t alpha = s.opaqueFormat ? 0xFF000000u : 0u;
    const uint32_t w = static_cast<uint32_t>(s.width), h = static_cast<uint32_t>(s.height);
    uint32_t u = s.u, v = s.v;
    int i = 0;
    alignas(16) uint32_t t[4][4], f[2][4];
    for (; i + 4 <= count; i += 4) {
        for (int k = 0; k < 4; ++k) {
            const uint32_t x0 = u >> 16, y0 = v >> 16;
            const uint32_t x1 = x0 + 1 == w ? 0 : x0 + 1, y1 = y0 + 1 == h ? 0 : y0 + 1;
            const uint32_t* row0 = s.texels + static_cast<size_t>(y0) * w;
            const uint32_t* row1 = s.texels + static_cast<size_t>(y1) * w;
            t[0][k] = row0[x0] | alpha;
            t[1][k] = row0[x1] | alpha;
            t[2][k] = row1[x0] | alpha;
            t[3][k] = row1[x1] | alpha;
            f[0][k] = (u >> 8) & 255;
            f[1][k] = (v >> 8) & 255;
            u = StepWrapped(u, s.du, uPeriod);
            v = StepWrapped(v, s.dv, vPeriod);
        }
        Store(out + i, Bilinear4(Load(t[0]), Load(t[1]), Load(t[2]), Load(t[3]), Load(f[0]), Load(f[1])));
    }
    SampleSpan rest = s;
    rest.u = u;
    rest.v = v;
    ScalarKernels().sampleLinear(rest, out + i, count - i);
}

// Point sampling is one load a pixel: the reference is as fast as SSE2 gets.
void SamplePoint(const SampleSpan& s, uint32_t* out, int count) { ScalarKernels().samplePoint(s, out, count); }

// Four pixels a round, one pixel's four channels to a vector of 32-bit lanes;
// the two saturating packs are the clamp to 0 .. 255.
void Gradient(const GradientSpan& g, uint32_t* out, int count)
{
    if (count < 4 || !GradientFitsInt32(g, count)) {
        ScalarKernels().gradient(g, out, count);
        return;
    }
    auto lanes = [&](const int64_t* v, int64_t add) {
        return _mm_setr_epi32(static_cast<int32_t>(v[0] + add), static_cast<int32_t>(v[1] + add),
                              static_cast<int32_t>(v[2] + add), static_cast<int32_t>(v[3] + add));
    };
    // The lanes wrap modulo 2^32 as they step, but every value they reach
    // fits, so each is exact.
    __m128i p0 = lanes(g.start, 32768);
    const __m128i d = lanes(g.step, 0);
    const __m128i d2 = _mm_add_epi32(d, d);
    const __m128i d4 = _mm_add_epi32(d2, d2);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i p1 = _mm_add_epi32(p0, d), p2 = _mm_add_epi32(p0, d2), p3 = _mm_add_epi32(p2, d);
        const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(p0, 16), _mm_srai_epi32(p1, 16));
        const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(p2, 16), _mm_srai_epi32(p3, 16));
        Store(out + i, _mm_packus_epi16(lo, hi));
        p0 = _mm_add_epi32(p0, d4);
    }
    ScalarKernels().gradient(GradientFrom(g, i), out + i, count - i);
}

void ModulateEach(uint32_t* buf, const uint32_t* color, uint32_t force, int count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i f = _mm_set1_epi32(static_cast<int>(force));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_or_si128(Load(buf + i), f);
        const __m128i c = Load(color + i);
        const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(c, zero)));
        const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(c, zero)));
        Store(buf + i, _mm_packus_epi16(lo, hi));
    }
    ScalarKernels().modulateEach(buf + i, color + i, force, count - i);
}

// Each pixel stays in a register while every copy is modulated and blended
// over it.
void OverCopies(uint32_t* dst, const uint32_t* const* src, int copies, uint32_t color, int count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // Texels clear in every copy leave the pixels as they are.
        __m128i alphas = Load(src[0] + i);
        for (int k = 1; k < copies; ++k)
            alphas = _mm_or_si128(alphas, Load(src[k] + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(alphas, alphaBits), zero)) == 0xFFFF)
            continue;
        __m128i d = Load(dst + i);
        for (int k = 0; k < copies; ++k) {
            const __m128i s = Load(src[k] + i);
            const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tint));
            const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tint));
            d = AlphaOver4(_mm_packus_epi16(lo, hi), d);
        }
        Store(dst + i, d);
    }
    if (i < count) {
        const uint32_t* rest[kMaxCopies];
        for (int k = 0; k < copies; ++k)
            rest[k] = src[k] + i;
        ScalarKernels().overCopies(dst + i, rest, copies, color, count - i);
    }
}

// The alphas of sixteen pixels as sixteen bytes, in order (every value
// fits the saturating packs).
inline __m128i Alphas16(__m128i p0, __m128i p1, __m128i p2, __m128i p3)
{
    return _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24)),
                            _mm_packs_epi32(_mm_srli_epi32(p2, 24), _mm_srli_epi32(p3, 24)));
}

// The sixteen pixels at px given the alphas a (in Alphas16's order), their
// colours kept.
inline void StoreAlphas16(uint32_t* px, __m128i a, __m128i p0, __m128i p1, __m128i p2, __m128i p3)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i lo = _mm_unpacklo_epi8(zero, a), hi = _mm_unpackhi_epi8(zero, a);
    Store(px, _mm_or_si128(_mm_and_si128(p0, colour), _mm_unpacklo_epi16(zero, lo)));
    Store(px + 4, _mm_or_si128(_mm_and_si128(p1, colour), _mm_unpackhi_epi16(zero, lo)));
    Store(px + 8, _mm_or_si128(_mm_and_si128(p2, colour), _mm_unpacklo_epi16(zero, hi)));
    Store(px + 12, _mm_or_si128(_mm_and_si128(p3, colour), _mm_unpackhi_epi16(zero, hi)));
}

inline uint8_t LeastByte(__m128i v)
{
    v = _mm_min_epu8(v, _mm_srli_si128(v, 8));
    v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_min_epu8(v, _mm_srli_si128(v, 1))));
}

// Sixteen pixels a round, their alphas packed to one vector of bytes beside
// their rule values; a round with no pixel in the window is only read. The
// next step's end is found as a least byte: the rule value itself when
// hiding, its complement when showing (the most is 255 less the least of the
// complements).
template <bool kShow>
WipeRow Wipe(uint32_t* pixels, const uint8_t* rule, const uint8_t* initial, const WipeWindow& w, int count)
{
    // In the window where rule - low, as an unsigned byte, is at most
    // high - low.
    const __m128i low = _mm_set1_epi8(static_cast<char>(w.low));
    const __m128i span = _mm_set1_epi8(static_cast<char>(w.high - w.low));
    const __m128i speed = _mm_set1_epi8(static_cast<char>(w.speed));
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
    __m128i least = ones;
    bool moved = false;
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i p0 = Load(pixels + i), p1 = Load(pixels + i + 4), p2 = Load(pixels + i + 8),
                      p3 = Load(pixels + i + 12);
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rule + i));
        const __m128i d = _mm_sub_epi8(r, low);
        const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(d, span), d);
        const __m128i was = Alphas16(p0, p1, p2, p3);
        __m128i a, key;
        if constexpr (kShow) {
            const __m128i start = _mm_loadu_si128(reinterpret_cast<const __m128i*>(initial + i));
            const __m128i raised = _mm_min_epu8(_mm_adds_epu8(was, speed), start);
            a = _mm_or_si128(_mm_and_si128(in, raised), _mm_andnot_si128(in, was));
            // Back at its alpha where start - a saturates to 0.
            key = _mm_or_si128(_mm_xor_si128(r, ones), _mm_cmpeq_epi8(_mm_subs_epu8(start, a), zero));
        } else {
            a = _mm_subs_epu8(was, _mm_and_si128(in, speed));
            key = _mm_or_si128(r, _mm_cmpeq_epi8(a, zero));
        }
        least = _mm_min_epu8(least, key);
        if (_mm_movemask_epi8(in) != 0) {
            moved = true;
            StoreAlphas16(pixels + i, a, p0, p1, p2, p3);
        }
    }
    return FinishWipe<kShow>(ScalarKernels(), pixels, rule, initial, w, count, i, LeastByte(least), moved);
}

WipeRow WipeHide(uint32_t* pixels, const uint8_t* rule, const WipeWindow& w, int count)
{
    return Wipe<false>(pixels, rule, nullptr, w, count);
}

WipeRow WipeShow(uint32_t* pixels, const uint8_t* rule, const uint8_t* initial, const WipeWindow& w, int count)
{
    return Wipe<true>(pixels, rule, initial, w, count);
}

const KernelTable kSse2 = {
    "sse2",
    {BlendReplace, BlendAlphaOver, BlendAdditive, BlendRevSubtract, BlendSrcColor},
    Modulate,
    CopyOpaque,
    SamplePoint,
    SampleLinear,
    nullptr,
    nullptr,
    Gradient,
    ModulateEach,
    OverCopies,
    nullptr,
    WipeHide,
    WipeShow,
    false,
};

} // namespace

const KernelTable* Sse2Kernels() { return &kSse2; } // every x86-64 processor has SSE2

} // namespace Platform
