#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/RasterKernels.h"

// AVX2 versions of the kernels, eight pixels at a time; the heads and tails
// that do not fill a vector go through the scalar reference.
// Only these functions use AVX2 (a target attribute, not a file-wide option),
// so nothing else compiled here can reach a processor without it.
#define QV_AVX2 __attribute__((target("avx2")))

namespace Platform {
namespace {

// (t + (t >> 8)) >> 8 with t = x + 128 is (t x 257) >> 16 for every t below
// 65536: one high multiply.
QV_AVX2 inline __m256i Div255(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Alpha of each pixel copied to its four 16-bit lanes.
QV_AVX2 inline __m256i SpreadAlpha(__m256i px16)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

QV_AVX2 inline __m256i Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QV_AVX2 inline void Store(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

QV_AVX2 inline __m256i AlphaOver8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    // Each pixel's alpha byte to its four 16-bit lanes, straight from s.
    const __m256i alo = _mm256_shuffle_epi8(s, _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,
                                                                3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1));
    const __m256i ahi = _mm256_shuffle_epi8(s, _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,
                                                                11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1));
    const __m256i rlo = _mm256_add_epi16(_mm256_mullo_epi16(slo, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(c255, alo)));
    const __m256i rhi = _mm256_add_epi16(_mm256_mullo_epi16(shi, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(c255, ahi)));
    return _mm256_packus_epi16(Div255(rlo), Div255(rhi));
}

QV_AVX2 void BlendAlphaOver(uint32_t* dst, const uint32_t* src, int count)
{
    const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = Load(src + i);
        // One test tells eight pixels that need blending from eight that are
        // all transparent or all opaque.
        if (!_mm256_testnzc_si256(s, amask)) {
            if (!_mm256_testz_si256(s, amask))
                Store(dst + i, s); // eight opaque pixels; eight transparent ones leave dst
            continue;
        }
        Store(dst + i, AlphaOver8(s, Load(dst + i)));
    }
    ScalarKernels().blend[static_cast<int>(BlendKind::AlphaOver)](dst + i, src + i, count - i);
}

// Mul(s, a) per channel, packed back to bytes.
QV_AVX2 inline __m256i ScaleByAlpha(__m256i s)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    return _mm256_packus_epi16(Div255(_mm256_mullo_epi16(slo, SpreadAlpha(slo))), Div255(_mm256_mullo_epi16(shi, SpreadAlpha(shi))));
}

QV_AVX2 void BlendAdditive(uint32_t* dst, const uint32_t* src, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        Store(dst + i, _mm256_adds_epu8(Load(dst + i), ScaleByAlpha(Load(src + i))));
    ScalarKernels().blend[static_cast<int>(BlendKind::Additive)](dst + i, src + i, count - i);
}

QV_AVX2 void BlendRevSubtract(uint32_t* dst, const uint32_t* src, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = Load(src + i);
        const __m256i d = Load(dst + i);
        const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
        const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        const __m256i alo = SpreadAlpha(slo), ahi = SpreadAlpha(shi);
        const __m256i keep = _mm256_packus_epi16(Div255(_mm256_mullo_epi16(dlo, _mm256_sub_epi16(c255, alo))),
                                              Div255(_mm256_mullo_epi16(dhi, _mm256_sub_epi16(c255, ahi))));
        const __m256i take = _mm256_packus_epi16(Div255(_mm256_mullo_epi16(slo, alo)), Div255(_mm256_mullo_epi16(shi, ahi)));
        Store(dst + i, _mm256_subs_epu8(keep, take));
    }
    ScalarKernels().blend[static_cast<int>(BlendKind::RevSubtract)](dst + i, src + i, count - i);
}

QV_AVX2 void BlendSrcColor(uint32_t* dst, const uint32_t* src, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = Load(src + i);
        const __m256i d = Load(dst + i);
        const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
        const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        const __m256i dd = _mm256_packus_epi16(Div255(_mm256_mullo_epi16(dlo, slo)), Div255(_mm256_mullo_epi16(dhi, shi)));
        Store(dst + i, _mm256_adds_epu8(ScaleByAlpha(s), dd));
    }
    ScalarKernels().blend[static_cast<int>(BlendKind::SrcColor)](dst + i, src + i, count - i);
}

QV_AVX2 void BlendReplace(uint32_t* dst, const uint32_t* src, int count)
{
    ScalarKernels().blend[static_cast<int>(BlendKind::Replace)](dst, src, count);
}

// Alpha over of one colour: c a + 128 is the same for every pixel, which
// leaves d (255 - a) a channel, one multiply.
QV_AVX2 void ColorOver(uint32_t* dst, uint32_t color, int count)
{
    const uint32_t a = color >> 24;
    if (a == 0)
        return;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i base = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), zero),
                                                             _mm256_set1_epi16(static_cast<short>(a))),
                                          _mm256_set1_epi16(128));
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(255 - a));
    const __m256i m257 = _mm256_set1_epi16(257);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = Load(dst + i);
        const __m256i lo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep), base), m257);
        const __m256i hi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep), base), m257);
        Store(dst + i, _mm256_packus_epi16(lo, hi));
    }
    ScalarKernels().colorOver(dst + i, color, count - i);
}

QV_AVX2 void Modulate(uint32_t* buf, uint32_t color, int count)
{
    if (color == 0xFFFFFFFFu)
        return;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), zero);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = Load(buf + i);
        const __m256i lo = Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), k));
        const __m256i hi = Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), k));
        Store(buf + i, _mm256_packus_epi16(lo, hi));
    }
    ScalarKernels().modulate(buf + i, color, count - i);
}

QV_AVX2 void CopyOpaque(uint32_t* dst, const uint32_t* src, int count)
{
    const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8)
        Store(dst + i, _mm256_or_si256(Load(src + i), amask));
    ScalarKernels().copyOpaque(dst + i, src + i, count - i);
}

// The positions of eight pixels at once: lanes start one step apart and move
// eight steps a round, each wrapped by one compare and subtract.
struct Positions8 {
    __m256i u, v, du8, dv8, uPeriod, vPeriod;

    QV_AVX2 explicit Positions8(const SampleSpan& s)
    {
        const SpanLanes<8> start(s);
        u = _mm256_load_si256(reinterpret_cast<const __m256i*>(start.u));
        v = _mm256_load_si256(reinterpret_cast<const __m256i*>(start.v));
        du8 = _mm256_set1_epi32(static_cast<int>(start.du));
        dv8 = _mm256_set1_epi32(static_cast<int>(start.dv));
        uPeriod = _mm256_set1_epi32(static_cast<int>(start.uPeriod));
        vPeriod = _mm256_set1_epi32(static_cast<int>(start.vPeriod));
    }
    QV_AVX2 static __m256i Wrap(__m256i p, __m256i period)
    {
        // Below the period p - period wraps round to more than p.
        return _mm256_min_epu32(p, _mm256_sub_epi32(p, period));
    }
    QV_AVX2 void Advance()
    {
        u = Wrap(_mm256_add_epi32(u, du8), uPeriod);
        v = Wrap(_mm256_add_epi32(v, dv8), vPeriod);
    }
    // The span from the first lane on, for the scalar tail.
    QV_AVX2 SampleSpan Rest(const SampleSpan& s) const
    {
        SampleSpan rest = s;
        rest.u = static_cast<uint32_t>(_mm256_cvtsi256_si32(u));
        rest.v = static_cast<uint32_t>(_mm256_cvtsi256_si32(v));
        return rest;
    }
};

// The texels of a round whose eight pixels read at most kMaxRows rows and
// eight columns of the picture: a load and a permute a row, a blend picking
// each pixel's row. A gather costs many times more on some processors.
// False when the round's texels lie wider apart, or it wraps.
struct PointWindow {
    static constexpr int kMaxRows = 4;
    const uint32_t* texels;
    int width;
    int64_t uEnd, vEnd; // seven steps
    int64_t uPeriod, vPeriod;

    QV_AVX2 bool Fetch(const Positions8& p, __m256i& out) const
    {
        const int64_t u0 = static_cast<uint32_t>(_mm256_cvtsi256_si32(p.u));
        const int64_t v0 = static_cast<uint32_t>(_mm256_cvtsi256_si32(p.v));
        const int64_t u7 = u0 + uEnd, v7 = v0 + vEnd;
        if (u7 < 0 || u7 >= uPeriod || v7 < 0 || v7 >= vPeriod)
            return false; // the round wraps
        const int c0 = static_cast<int>(std::min(u0, u7) >> 16), c1 = static_cast<int>(std::max(u0, u7) >> 16);
        const int r0 = static_cast<int>(std::min(v0, v7) >> 16), r1 = static_cast<int>(std::max(v0, v7) >> 16);
        if (c1 - c0 >= 8 || r1 - r0 >= kMaxRows)
            return false;
        const int base = c0 + 8 <= width ? c0 : width - 8;
        const __m256i column = _mm256_sub_epi32(_mm256_srli_epi32(p.u, 16), _mm256_set1_epi32(base));
        const __m256i row = _mm256_srli_epi32(p.v, 16);
        const uint32_t* at = texels + static_cast<size_t>(r0) * static_cast<size_t>(width) + base;
        out = _mm256_permutevar8x32_epi32(Load(at), column);
        for (int r = r0 + 1; r <= r1; ++r) {
            at += width;
            const __m256i picked = _mm256_permutevar8x32_epi32(Load(at), column);
            out = _mm256_blendv_epi8(out, picked, _mm256_cmpeq_epi32(row, _mm256_set1_epi32(r)));
        }
        return true;
    }
};

QV_AVX2 void SamplePoint(const SampleSpan& s, uint32_t* out, int count)
{
    if (count < 8) {
        ScalarKernels().samplePoint(s, out, count);
        return;
    }
    Positions8 p(s);
    const __m256i width = _mm256_set1_epi32(s.width);
    const __m256i alpha = _mm256_set1_epi32(s.opaqueFormat ? static_cast<int>(0xFF000000u) : 0);
    const int* texels = reinterpret_cast<const int*>(s.texels);
    const uint32_t uPeriod = static_cast<uint32_t>(s.width) << 16, vPeriod = static_cast<uint32_t>(s.height) << 16;
    const PointWindow window{s.texels, s.width, 7 * SignedStep(s.du, uPeriod), 7 * SignedStep(s.dv, vPeriod),
                             uPeriod, vPeriod};
    // Rounds far apart in the picture (a picture drawn much smaller) never
    // fit a window.
    const bool windowed = s.width >= 8 && window.uEnd < 8 * 65536 && window.uEnd > -8 * 65536 &&
                          window.vEnd < PointWindow::kMaxRows * 65536 && window.vEnd > -PointWindow::kMaxRows * 65536;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i texel;
        if (!windowed || !window.Fetch(p, texel)) {
            const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(p.v, 16), width), _mm256_srli_epi32(p.u, 16));
            texel = _mm256_i32gather_epi32(texels, index, 4);
        }
        Store(out + i, _mm256_or_si256(texel, alpha));
        p.Advance();
    }
    ScalarKernels().samplePoint(p.Rest(s), out + i, count - i);
}

// The bilinear filter of eight pixels, from each pixel's two texels on its
// row (t0 in the low and t1 in the high half of a 64-bit lane) and the two on
// the row below. Each 128-bit half of "near" holds pixels 0 1 | 4 5 and of
// "far" 2 3 | 6 7, which the two packs at the end put back in order: no
// permute crosses the halves.
//
// Horizontal pass, exact in 16 bits and one maddubs per four pixels: with the
// texel bytes offset by 128 (signed) and the weights 255 - fx and fx
// (unsigned bytes),
//     (255 - fx)(t0 - 128) + fx (t1 - 128) = (256 - fx) t0 + fx t1 - t0 - 32640
// never saturates (|sum| <= 255 x 128), so h = that + t0 is the reference's
// horizontal sum less 32640, in [-32640, 32640]. Vertical pass, one madd a
// channel pair: h0 (256 - fy) + h1 fy + 32640 x 256 + 32768 is the
// reference's weighted sum plus its rounding, so >> 16 gives its bytes.
template <bool kOpaque>
QV_AVX2 inline __m256i FilterPairs8(__m256i near0, __m256i far0, __m256i near1, __m256i far1, __m256i fx, __m256i fy)
{
    // Channel bytes of the two texels side by side, offset to signed.
    const __m256i interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7, 8,
                                                12, 9, 13, 10, 14, 11, 15);
    const __m256i sign = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i low = _mm256_set1_epi16(0xFF);
    // (255 - fx) | fx << 8 = 255 (fx + 1), for each pixel's four channels.
    const __m256i wx = _mm256_mullo_epi16(_mm256_add_epi32(fx, _mm256_set1_epi32(1)), _mm256_set1_epi32(255));
    const __m256i wxNear = _mm256_shuffle_epi8(wx, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0,
                                                                   1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m256i wxFar = _mm256_shuffle_epi8(wx, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8,
                                                                  9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    auto across = [&](__m256i pairs, __m256i w) QV_AVX2 {
        if (kOpaque)
            pairs = _mm256_or_si256(pairs, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
        const __m256i t = _mm256_shuffle_epi8(pairs, interleave);
        return _mm256_add_epi16(_mm256_maddubs_epi16(w, _mm256_xor_si256(t, sign)), _mm256_and_si256(t, low));
    };
    const __m256i hn0 = across(near0, wxNear), hf0 = across(far0, wxFar);
    const __m256i hn1 = across(near1, wxNear), hf1 = across(far1, wxFar);
    const __m256i wy = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fy), _mm256_slli_epi32(fy, 16));
    const __m256i bias = _mm256_set1_epi32(1 << 23);
    auto down = [&](__m256i pairs, __m256i weights) QV_AVX2 {
        return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, weights), bias), 16);
    };
    const __m256i p0 = down(_mm256_unpacklo_epi16(hn0, hn1), _mm256_shuffle_epi32(wy, 0x00));
    const __m256i p1 = down(_mm256_unpackhi_epi16(hn0, hn1), _mm256_shuffle_epi32(wy, 0x55));
    const __m256i p2 = down(_mm256_unpacklo_epi16(hf0, hf1), _mm256_shuffle_epi32(wy, 0xAA));
    const __m256i p3 = down(_mm256_unpackhi_epi16(hf0, hf1), _mm256_shuffle_epi32(wy, 0xFF));
    return _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3));
}

// Two texels side by side, in every 64-bit lane.
QV_AVX2 inline __m256i BroadcastPair(const uint32_t* p)
{
    long long q;
    std::memcpy(&q, p, 8);
    return _mm256_set1_epi64x(q);
}

// Four pixels' texel pairs (pixels a b | c d), each a 64-bit load at
// base + at[k]; a load broadcast into a register costs no shuffle, and blends
// put the four together.
QV_AVX2 inline __m256i LoadPairs(const uint32_t* base, const uint32_t* at, int a, int b, int c, int d)
{
    __m256i v = _mm256_blend_epi32(BroadcastPair(base + at[a]), BroadcastPair(base + at[b]), 0x0C);
    v = _mm256_blend_epi32(v, BroadcastPair(base + at[c]), 0x30);
    return _mm256_blend_epi32(v, BroadcastPair(base + at[d]), 0xC0);
}

template <bool kOpaque>
QV_AVX2 void SampleLinearOf(const SampleSpan& s, uint32_t* out, int count)
{
    Positions8 p(s);
    const __m256i width = _mm256_set1_epi32(s.width), height = _mm256_set1_epi32(s.height);
    const __m256i lastX = _mm256_set1_epi32(s.width - 1), lastY = _mm256_set1_epi32(s.height - 1);
    // x + y x width as one madd of the 16-bit pair (x, y) with (1, width).
    const __m256i rowPair = _mm256_set1_epi32(1 | s.width << 16);
    const __m256i one = _mm256_set1_epi32(1), byte = _mm256_set1_epi32(255);
    // Held apart from the span, which the stores to out could alias.
    const uint32_t* const texels = s.texels;
    const uint32_t* const below = s.texels + s.width;
    const int* gatherBase = reinterpret_cast<const int*>(texels);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // The last round may have fewer than eight pixels to write; its other
    // lanes still sample valid positions (every position is in the
    // texture), so only the store is masked.
    for (int i = 0; i < count; i += 8) {
        const __m256i x0 = _mm256_srli_epi32(p.u, 16), y0 = _mm256_srli_epi32(p.v, 16);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(p.u, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(p.v, 8), byte);
        const __m256i edge = _mm256_or_si256(_mm256_cmpeq_epi32(x0, lastX), _mm256_cmpeq_epi32(y0, lastY));
        __m256i near0, far0, near1, far1;
        if (_mm256_testz_si256(edge, edge)) {
            // Every neighbour inside the texture: a row's two texels lie side
            // by side, and the row below is one texture row further on.
            alignas(32) uint32_t at[8];
            Store(at, _mm256_madd_epi16(_mm256_blend_epi16(x0, p.v, 0xAA), rowPair));
            near0 = LoadPairs(texels, at, 0, 1, 4, 5);
            far0 = LoadPairs(texels, at, 2, 3, 6, 7);
            near1 = LoadPairs(below, at, 0, 1, 4, 5);
            far1 = LoadPairs(below, at, 2, 3, 6, 7);
        } else {
            // A neighbour wraps to the start of its row or column: gather
            // the four texels apart and pair them.
            __m256i x1 = _mm256_add_epi32(x0, one), y1 = _mm256_add_epi32(y0, one);
            x1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(x1, width), x1);
            y1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(y1, height), y1);
            const __m256i row0 = _mm256_mullo_epi32(y0, width), row1 = _mm256_mullo_epi32(y1, width);
            const __m256i t00 = _mm256_i32gather_epi32(gatherBase, _mm256_add_epi32(row0, x0), 4);
            const __m256i t10 = _mm256_i32gather_epi32(gatherBase, _mm256_add_epi32(row0, x1), 4);
            const __m256i t01 = _mm256_i32gather_epi32(gatherBase, _mm256_add_epi32(row1, x0), 4);
            const __m256i t11 = _mm256_i32gather_epi32(gatherBase, _mm256_add_epi32(row1, x1), 4);
            near0 = _mm256_unpacklo_epi32(t00, t10);
            far0 = _mm256_unpackhi_epi32(t00, t10);
            near1 = _mm256_unpacklo_epi32(t01, t11);
            far1 = _mm256_unpackhi_epi32(t01, t11);
        }
        const __m256i pixels = FilterPairs8<kOpaque>(near0, far0, near1, far1, fx, fy);
        if (count - i >= 8)
            Store(out + i, pixels);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lanes), pixels);
        p.Advance();
    }
}

QV_AVX2 void SampleLinear(const SampleSpan& s, uint32_t* out, int count)
{
    if (count <= 0)
        return;
    if (s.opaqueFormat)
        SampleLinearOf<true>(s, out, count);
    else
        SampleLinearOf<false>(s, out, count);
}

// Point sampling, modulation and alpha over of a span a piece at a time: the
// piece's texels are tinted and blended while they are still in registers or
// the nearest cache, and eight clear ones leave the destination untouched.
QV_AVX2 void SamplePointOver(const SampleSpan& s, uint32_t color, uint32_t* dst, int count)
{
    const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tint = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), zero);
    const int64_t du = SignedStep(s.du, static_cast<uint32_t>(s.width) << 16);
    const int64_t dv = SignedStep(s.dv, static_cast<uint32_t>(s.height) << 16);
    constexpr int kPiece = 256;
    alignas(32) uint32_t texels[kPiece];
    for (int done = 0; done < count; done += kPiece) {
        const int n = std::min(kPiece, count - done);
        SampleSpan piece = s;
        piece.u = WrapFixed(s.u + done * du, s.width);
        piece.v = WrapFixed(s.v + done * dv, s.height);
        SamplePoint(piece, texels, n);
        uint32_t* const out = dst + done;
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            __m256i t = Load(texels + i);
            if (color != 0xFFFFFFFFu) {
                const __m256i lo = Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), tint));
                const __m256i hi = Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), tint));
                t = _mm256_packus_epi16(lo, hi);
            }
            if (_mm256_testz_si256(t, amask))
                continue;
            Store(out + i, AlphaOver8(t, Load(out + i)));
        }
        ScalarKernels().modulate(texels + i, color, n - i);
        ScalarKernels().blend[static_cast<int>(BlendKind::AlphaOver)](out + i, texels + i, n - i);
    }
}

// Eight pixels a round, one pixel's four channels to each 128-bit half: the
// low half holds pixels 0 to 3 in turn and the high half pixels 4 to 7, so
// the packs, which work within halves, leave them in order.
QV_AVX2 void Gradient(const GradientSpan& g, uint32_t* out, int count)
{
    if (count < 8 || !GradientFitsInt32(g, count)) {
        ScalarKernels().gradient(g, out, count);
        return;
    }
    auto lanes = [&](const int64_t* v, int64_t add) {
        return _mm_setr_epi32(static_cast<int32_t>(v[0] + add), static_cast<int32_t>(v[1] + add),
                              static_cast<int32_t>(v[2] + add), static_cast<int32_t>(v[3] + add));
    };
    // The lanes wrap modulo 2^32 as they step, but every value they reach
    // fits, so each is exact.
    const __m128i first = lanes(g.start, 32768);
    const __m128i one = lanes(g.step, 0);
    const __m256i d = _mm256_broadcastsi128_si256(one);
    __m256i p0 = _mm256_inserti128_si256(_mm256_castsi128_si256(first),
                                         _mm_add_epi32(first, _mm_slli_epi32(one, 2)), 1);
    const __m256i d2 = _mm256_add_epi32(d, d);
    const __m256i d8 = _mm256_slli_epi32(d, 3);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i p1 = _mm256_add_epi32(p0, d), p2 = _mm256_add_epi32(p0, d2), p3 = _mm256_add_epi32(p2, d);
        const __m256i lo = _mm256_packs_epi32(_mm256_srai_epi32(p0, 16), _mm256_srai_epi32(p1, 16));
        const __m256i hi = _mm256_packs_epi32(_mm256_srai_epi32(p2, 16), _mm256_srai_epi32(p3, 16));
        Store(out + i, _mm256_packus_epi16(lo, hi));
        p0 = _mm256_add_epi32(p0, d8);
    }
    ScalarKernels().gradient(GradientFrom(g, i), out + i, count - i);
}

QV_AVX2 void ModulateEach(uint32_t* buf, const uint32_t* color, uint32_t force, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i f = _mm256_set1_epi32(static_cast<int>(force));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_or_si256(Load(buf + i), f);
        const __m256i c = Load(color + i);
        const __m256i lo =
            Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(c, zero)));
        const __m256i hi =
            Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(c, zero)));
        Store(buf + i, _mm256_packus_epi16(lo, hi));
    }
    ScalarKernels().modulateEach(buf + i, color + i, force, count - i);
}

// Each pixel stays in registers, widened to 16-bit channels, while every
// copy is modulated and blended over it: every result of Div255 is a byte
// already, so nothing is packed or widened again between copies.
// One copy's eight pixels over (dlo, dhi): the texels modulated by the tint,
// then blended over at their own alphas.
QV_AVX2 inline void TintedCopyOver(__m256i s, __m256i tint, __m256i& dlo, __m256i& dhi)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i slo = Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), tint));
    const __m256i shi = Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), tint));
    const __m256i alo = SpreadAlpha(slo), ahi = SpreadAlpha(shi);
    dlo = Div255(_mm256_add_epi16(_mm256_mullo_epi16(slo, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(c255, alo))));
    dhi = Div255(_mm256_add_epi16(_mm256_mullo_epi16(shi, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(c255, ahi))));
}

// The same for opaque texels under a white tint: the tint leaves the colours
// as they are (Div255(c x 255) is c) and gives every texel its own alpha, so
// each pixel blends at that one alpha, with no multiply for the tint and no
// spreading of alphas.
QV_AVX2 inline void WhiteOpaqueCopyOver(__m256i s, __m256i alpha, __m256i keep, __m256i& dlo, __m256i& dhi)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i slo = _mm256_blend_epi16(_mm256_unpacklo_epi8(s, zero), alpha, 0x88);
    const __m256i shi = _mm256_blend_epi16(_mm256_unpackhi_epi8(s, zero), alpha, 0x88);
    dlo = Div255(_mm256_add_epi16(_mm256_mullo_epi16(slo, alpha), _mm256_mullo_epi16(dlo, keep)));
    dhi = Div255(_mm256_add_epi16(_mm256_mullo_epi16(shi, alpha), _mm256_mullo_epi16(dhi, keep)));
}

QV_AVX2 void OverCopies(uint32_t* dst, const uint32_t* const* src, int copies, uint32_t color, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tint = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), zero);
    const bool white = (color & 0x00FFFFFFu) == 0x00FFFFFFu;
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(color >> 24));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    // Sixteen pixels a step: each copy's blend waits for the one before, so
    // two runs of eight that do not wait for each other keep the multipliers
    // busy.
    for (; i + 16 <= count; i += 16) {
        // Sixteen texels clear in every copy leave the pixels as they are (a
        // sprite's clear surround, drawn tinted); the first copy's decides
        // whether the others are looked at.
        if (_mm256_testz_si256(_mm256_or_si256(Load(src[0] + i), Load(src[0] + i + 8)), alphaBits)) {
            bool clear = true;
            for (int k = 1; k < copies && clear; ++k)
                clear = _mm256_testz_si256(_mm256_or_si256(Load(src[k] + i), Load(src[k] + i + 8)), alphaBits) != 0;
            if (clear)
                continue;
        }
        const __m256i d0 = Load(dst + i), d1 = Load(dst + i + 8);
        __m256i d0lo = _mm256_unpacklo_epi8(d0, zero), d0hi = _mm256_unpackhi_epi8(d0, zero);
        __m256i d1lo = _mm256_unpacklo_epi8(d1, zero), d1hi = _mm256_unpackhi_epi8(d1, zero);
        for (int k = 0; k < copies; ++k) {
            const __m256i s0 = Load(src[k] + i), s1 = Load(src[k] + i + 8);
            if (white && _mm256_testc_si256(_mm256_and_si256(s0, s1), alphaBits)) {
                WhiteOpaqueCopyOver(s0, alpha, keep, d0lo, d0hi);
                WhiteOpaqueCopyOver(s1, alpha, keep, d1lo, d1hi);
            } else {
                TintedCopyOver(s0, tint, d0lo, d0hi);
                TintedCopyOver(s1, tint, d1lo, d1hi);
            }
        }
        Store(dst + i, _mm256_packus_epi16(d0lo, d0hi));
        Store(dst + i + 8, _mm256_packus_epi16(d1lo, d1hi));
    }
    for (; i + 8 <= count; i += 8) {
        const __m256i d = Load(dst + i);
        __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        for (int k = 0; k < copies; ++k)
            TintedCopyOver(Load(src[k] + i), tint, dlo, dhi);
        Store(dst + i, _mm256_packus_epi16(dlo, dhi));
    }
    if (i < count) {
        // The last few pixels through one vector too, the lanes past the
        // span masked off: a pixel's blend reads nothing of its neighbours.
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        auto load = [&](const uint32_t* p) QV_AVX2 { return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), live); };
        const __m256i d = load(dst + i);
        __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        for (int k = 0; k < copies; ++k)
            TintedCopyOver(load(src[k] + i), tint, dlo, dhi);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), live, _mm256_packus_epi16(dlo, dhi));
    }
}

// The alphas of 32 pixels as bytes. The packs work within 128-bit halves,
// so the bytes come in the order of dwords 0 4 1 5 2 6 3 7 of the pixels'
// four-pixel groups: WipeOrder puts bytes read in order (rule values) into
// the same order, and StoreAlphas32's unpacks undo it.
QV_AVX2 inline __m256i Alphas32(__m256i p0, __m256i p1, __m256i p2, __m256i p3)
{
    return _mm256_packus_epi16(_mm256_packs_epi32(_mm256_srli_epi32(p0, 24), _mm256_srli_epi32(p1, 24)),
                               _mm256_packs_epi32(_mm256_srli_epi32(p2, 24), _mm256_srli_epi32(p3, 24)));
}

QV_AVX2 inline __m256i WipeOrder(const uint8_t* bytes)
{
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)),
                                       _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

QV_AVX2 inline void StoreAlphas32(uint32_t* px, __m256i a, __m256i p0, __m256i p1, __m256i p2, __m256i p3)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i lo = _mm256_unpacklo_epi8(zero, a), hi = _mm256_unpackhi_epi8(zero, a);
    Store(px, _mm256_or_si256(_mm256_and_si256(p0, colour), _mm256_unpacklo_epi16(zero, lo)));
    Store(px + 8, _mm256_or_si256(_mm256_and_si256(p1, colour), _mm256_unpackhi_epi16(zero, lo)));
    Store(px + 16, _mm256_or_si256(_mm256_and_si256(p2, colour), _mm256_unpacklo_epi16(zero, hi)));
    Store(px + 24, _mm256_or_si256(_mm256_and_si256(p3, colour), _mm256_unpackhi_epi16(zero, hi)));
}

// The least of 32 bytes: the halves, then pairs of bytes, then minpos over
// the eight words.
QV_AVX2 inline uint8_t LeastByte(__m256i v)
{
    __m128i m = _mm_min_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_and_si128(_mm_min_epu8(m, _mm_srli_epi16(m, 8)), _mm_set1_epi16(0xFF));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(m)));
}

// The SSE2 kernel's way (see there), 32 pixels a round.
template <bool kShow>
QV_AVX2 WipeRow Wipe(uint32_t* pixels, const uint8_t* rule, const uint8_t* initial, const WipeWindow& w, int count)
{
    const __m256i low = _mm256_set1_epi8(static_cast<char>(w.low));
    const __m256i span = _mm256_set1_epi8(static_cast<char>(w.high - w.low));
    const __m256i speed = _mm256_set1_epi8(static_cast<char>(w.speed));
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi8(-1);
    __m256i least = ones;
    bool moved = false;
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i p0 = Load(pixels + i), p1 = Load(pixels + i + 8), p2 = Load(pixels + i + 16),
                      p3 = Load(pixels + i + 24);
        const __m256i r = WipeOrder(rule + i);
        const __m256i d = _mm256_sub_epi8(r, low);
        const __m256i in = _mm256_cmpeq_epi8(_mm256_min_epu8(d, span), d);
        const __m256i was = Alphas32(p0, p1, p2, p3);
        __m256i a, key;
        if constexpr (kShow) {
            const __m256i start = WipeOrder(initial + i);
            a = _mm256_blendv_epi8(was, _mm256_min_epu8(_mm256_adds_epu8(was, speed), start), in);
            key = _mm256_or_si256(_mm256_xor_si256(r, ones), _mm256_cmpeq_epi8(_mm256_subs_epu8(start, a), zero));
        } else {
            a = _mm256_subs_epu8(was, _mm256_and_si256(in, speed));
            key = _mm256_or_si256(r, _mm256_cmpeq_epi8(a, zero));
        }
        least = _mm256_min_epu8(least, key);
        if (!_mm256_testz_si256(in, in)) {
            moved = true;
            StoreAlphas32(pixels + i, a, p0, p1, p2, p3);
        }
    }
    return FinishWipe<kShow>(ScalarKernels(), pixels, rule, initial, w, count, i, LeastByte(least), moved);
}

QV_AVX2 WipeRow WipeHide(uint32_t* pixels, const uint8_t* rule, const WipeWindow& w, int count)
{
    return Wipe<false>(pixels, rule, nullptr, w, count);
}

QV_AVX2 WipeRow WipeShow(uint32_t* pixels, const uint8_t* rule, const uint8_t* initial, const WipeWindow& w, int count)
{
    return Wipe<true>(pixels, rule, initial, w, count);
}

const KernelTable kAvx2 = {
    "avx2",
    {BlendReplace, BlendAlphaOver, BlendAdditive, BlendRevSubtract, BlendSrcColor},
    Modulate,
    CopyOpaque,
    SamplePoint,
    SampleLinear,
    SamplePointOver,
    ColorOver,
    Gradient,
    ModulateEach,
    OverCopies,
    nullptr,
    WipeHide,
    WipeShow,
    false,
};

} // namespace

const KernelTable* Avx2Kernels() { return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr; }

} // namespace Platform
