#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/RasterKernels.h"

// The AVX-512 table: the AVX2 kernels, but for linear sampling, point
// sampling of rows drawn upright, the one-pass point sampling, tinting and
// blending of turned pictures, the alpha-over blend and copies of an opaque
// picture blended together, which are bound by the number of instructions
// and do sixteen pixels at a time here, and a rule wipe's step, 64 at a time.
// Only these functions use AVX-512 (a target attribute, not a file-wide
// option).
#define QV_AVX512 __attribute__((target("avx512f,avx512bw")))

// GCC 12's AVX-512 headers initialise their "undefined" registers from
// themselves, which its own warnings then report in every caller.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace Platform {
namespace {

// The positions of sixteen pixels at once: lanes start one step apart and
// move sixteen steps a round, each wrapped by one subtract and one minimum.
struct Positions16 {
    __m512i u, v, du16, dv16, uPeriod, vPeriod;

    QV_AVX512 explicit Positions16(const SampleSpan& s)
    {
        const SpanLanes<16> start(s);
        u = _mm512_load_si512(start.u);
        v = _mm512_load_si512(start.v);
        du16 = _mm512_set1_epi32(static_cast<int>(start.du));
        dv16 = _mm512_set1_epi32(static_cast<int>(start.dv));
        uPeriod = _mm512_set1_epi32(static_cast<int>(start.uPeriod));
        vPeriod = _mm512_set1_epi32(static_cast<int>(start.vPeriod));
    }
    QV_AVX512 static __m512i Wrap(__m512i p, __m512i period)
    {
        // Below the period p - period wraps round to more than p.
        return _mm512_min_epu32(p, _mm512_sub_epi32(p, period));
    }
    QV_AVX512 void Advance()
    {
        u = Wrap(_mm512_add_epi32(u, du16), uPeriod);
        v = Wrap(_mm512_add_epi32(v, dv16), vPeriod);
    }
};

// The AVX2 filter's arithmetic (see FilterPairs8 there), on four 128-bit
// quarters: "near" holds pixels 4k, 4k + 1 and "far" 4k + 2, 4k + 3 in
// quarter k, so the packs at the end give the pixels in order.
template <bool kOpaque>
QV_AVX512 inline __m512i FilterPairs16(__m512i near0, __m512i far0, __m512i near1, __m512i far1, __m512i fx, __m512i fy)
{
    const __m512i interleave = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    const __m512i sign = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i low = _mm512_set1_epi16(0xFF);
    // (255 - fx) | fx << 8 = 255 (fx + 1), for each pixel's four channels.
    const __m512i wx = _mm512_mullo_epi16(_mm512_add_epi32(fx, _mm512_set1_epi32(1)), _mm512_set1_epi32(255));
    const __m512i wxNear = _mm512_shuffle_epi8(wx, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
    const __m512i wxFar =
        _mm512_shuffle_epi8(wx, _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
    auto across = [&](__m512i pairs, __m512i w) QV_AVX512 {
        if (kOpaque)
            pairs = _mm512_or_si512(pairs, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
        const __m512i t = _mm512_shuffle_epi8(pairs, interleave);
        return _mm512_add_epi16(_mm512_maddubs_epi16(w, _mm512_xor_si512(t, sign)), _mm512_and_si512(t, low));
    };
    const __m512i hn0 = across(near0, wxNear), hf0 = across(far0, wxFar);
    const __m512i hn1 = across(near1, wxNear), hf1 = across(far1, wxFar);
    const __m512i wy = _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(256), fy), _mm512_slli_epi32(fy, 16));
    const __m512i bias = _mm512_set1_epi32(1 << 23);
    auto down = [&](__m512i pairs, __m512i weights) QV_AVX512 {
        return _mm512_srli_epi32(_mm512_add_epi32(_mm512_madd_epi16(pairs, weights), bias), 16);
    };
    const __m512i p0 = down(_mm512_unpacklo_epi16(hn0, hn1), _mm512_shuffle_epi32(wy, _MM_PERM_AAAA));
    const __m512i p1 = down(_mm512_unpackhi_epi16(hn0, hn1), _mm512_shuffle_epi32(wy, _MM_PERM_BBBB));
    const __m512i p2 = down(_mm512_unpacklo_epi16(hf0, hf1), _mm512_shuffle_epi32(wy, _MM_PERM_CCCC));
    const __m512i p3 = down(_mm512_unpackhi_epi16(hf0, hf1), _mm512_shuffle_epi32(wy, _MM_PERM_DDDD));
    return _mm512_packus_epi16(_mm512_packs_epi32(p0, p1), _mm512_packs_epi32(p2, p3));
}

// Eight pixels' texel pairs, one 64-bit load each, broadcast and blended
// into place (lane order: pixels first, first + 1 in quarter 0, then + 4,
// + 5, ...): no shuffle.
QV_AVX512 inline __m512i LoadPairs(const uint32_t* base, const uint32_t* at, int first)
{
    auto pair = [&](int k) QV_AVX512 {
        long long q;
        std::memcpy(&q, base + at[first + k], 8);
        return _mm256_set1_epi64x(q);
    };
    auto four = [&](int k) QV_AVX512 {
        __m256i v = _mm256_blend_epi32(pair(k), pair(k + 1), 0x0C);
        v = _mm256_blend_epi32(v, pair(k + 4), 0x30);
        return _mm256_blend_epi32(v, pair(k + 5), 0xC0);
    };
    return _mm512_inserti64x4(_mm512_castsi256_si512(four(0)), four(8), 1);
}

template <bool kOpaque>
QV_AVX512 void SampleLinearOf(const SampleSpan& s, uint32_t* out, int count)
{
    Positions16 p(s);
    const __m512i width = _mm512_set1_epi32(s.width);
    const __m512i lastX = _mm512_set1_epi32(s.width - 1), lastY = _mm512_set1_epi32(s.height - 1);
    // x + y x width as one madd of the 16-bit pair (x, y) with (1, width).
    const __m512i rowPair = _mm512_set1_epi32(1 | s.width << 16);
    const __m512i one = _mm512_set1_epi32(1), byte = _mm512_set1_epi32(255);
    // Held apart from the span, which the stores to out could alias.
    const uint32_t* const texels = s.texels;
    const uint32_t* const below = s.texels + s.width;
    // The last round may have fewer than sixteen pixels to write; its other
    // lanes still sample valid positions, so only the store is masked.
    for (int i = 0; i < count; i += 16) {
        const __m512i x0 = _mm512_srli_epi32(p.u, 16), y0 = _mm512_srli_epi32(p.v, 16);
        const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(p.u, 8), byte);
        const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(p.v, 8), byte);
        __m512i near0, far0, near1, far1;
        if ((_mm512_cmpeq_epi32_mask(x0, lastX) | _mm512_cmpeq_epi32_mask(y0, lastY)) == 0) {
            // Every neighbour inside the texture: a row's two texels lie side
            // by side, and the row below is one texture row further on.
            alignas(64) uint32_t at[16];
            _mm512_store_si512(at, _mm512_madd_epi16(_mm512_mask_blend_epi16(0xAAAAAAAAu, x0, p.v), rowPair));
            near0 = LoadPairs(texels, at, 0);
            far0 = LoadPairs(texels, at, 2);
            near1 = LoadPairs(below, at, 0);
            far1 = LoadPairs(below, at, 2);
        } else {
            // A neighbour wraps to the start of its row or column: gather
            // the four texels apart and pair them.
            const __m512i x1 = _mm512_maskz_add_epi32(_mm512_cmpneq_epi32_mask(x0, lastX), x0, one);
            const __m512i y1 = _mm512_maskz_add_epi32(_mm512_cmpneq_epi32_mask(y0, lastY), y0, one);
            const __m512i row0 = _mm512_mullo_epi32(y0, width), row1 = _mm512_mullo_epi32(y1, width);
            const __m512i t00 = _mm512_i32gather_epi32(_mm512_add_epi32(row0, x0), texels, 4);
            const __m512i t10 = _mm512_i32gather_epi32(_mm512_add_epi32(row0, x1), texels, 4);
            const __m512i t01 = _mm512_i32gather_epi32(_mm512_add_epi32(row1, x0), texels, 4);
            const __m512i t11 = _mm512_i32gather_epi32(_mm512_add_epi32(row1, x1), texels, 4);
            near0 = _mm512_unpacklo_epi32(t00, t10);
            far0 = _mm512_unpackhi_epi32(t00, t10);
            near1 = _mm512_unpacklo_epi32(t01, t11);
            far1 = _mm512_unpackhi_epi32(t01, t11);
        }
        const __m512i pixels = FilterPairs16<kOpaque>(near0, far0, near1, far1, fx, fy);
        const int left = count - i;
        _mm512_mask_storeu_epi32(out + i, left >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << left) - 1), pixels);
        p.Advance();
    }
}

QV_AVX512 void SampleLinear(const SampleSpan& s, uint32_t* out, int count)
{
    if (count <= 0)
        return;
    if (s.opaqueFormat)
        SampleLinearOf<true>(s, out, count);
    else
        SampleLinearOf<false>(s, out, count);
}

// Point sampling. A row drawn upright at the picture's size or larger that
// stays inside the picture reads, for sixteen pixels, at most sixteen texels
// side by side: one load and one permute put them in place. Any other span
// goes to the AVX2 sampler.
QV_AVX512 void SamplePoint(const SampleSpan& s, uint32_t* out, int count)
{
    if (count <= 0 || s.dv != 0 || s.du > 65536 ||
        s.u + static_cast<uint64_t>(count - 1) * s.du >= static_cast<uint64_t>(s.width) << 16) {
        Avx2Kernels()->samplePoint(s, out, count);
        return;
    }
    const uint32_t* const row = s.texels + static_cast<size_t>(s.v >> 16) * static_cast<size_t>(s.width);
    const __m512i alpha = _mm512_set1_epi32(s.opaqueFormat ? static_cast<int>(0xFF000000u) : 0);
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Every position stays below the width x 65536 (at most 2^30) plus
    // sixteen steps: no lane overflows.
    __m512i p = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(s.u)),
                                 _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(s.du))));
    const __m512i round = _mm512_set1_epi32(static_cast<int>(s.du * 16));
    for (int i = 0; i < count; i += 16) {
        const __mmask16 live = count - i >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << (count - i)) - 1);
        const uint32_t first = (s.u + static_cast<uint32_t>(i) * s.du) >> 16;
        const int inside = s.width - static_cast<int>(first);
        const __mmask16 there = inside >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << inside) - 1);
        const __m512i texels = _mm512_maskz_loadu_epi32(there, row + first);
        const __m512i at = _mm512_sub_epi32(_mm512_srli_epi32(p, 16), _mm512_set1_epi32(static_cast<int>(first)));
        _mm512_mask_storeu_epi32(out + i, live, _mm512_or_si512(_mm512_permutexvar_epi32(at, texels), alpha));
        p = _mm512_add_epi32(p, round);
    }
}

// Alpha over of sixteen source pixels onto sixteen destination pixels, each
// channel (s a + d (255 - a) + 127) / 255 with a the source alpha. The two
// products come from one maddubs a channel: with the bytes offset by 128
// (signed) and the weights a and 255 - a (unsigned; 255 - a is a ^ 255),
//     a (s - 128) + (255 - a)(d - 128) = s a + d (255 - a) - 32640
// which never saturates, and adding 32768 gives the sum plus 128 as an
// unsigned 16-bit value, ready for the one high multiply by 257.
QV_AVX512 inline __m512i AlphaOver16(__m512i s, __m512i d)
{
    const __m512i sign = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i inverse = _mm512_set1_epi16(static_cast<short>(0xFF00));
    // Each channel's weights (a, 255 - a), for pixels 0 1 and 2 3 of a quarter.
    const __m512i wLow = _mm512_xor_si512(
        _mm512_shuffle_epi8(s, _mm512_broadcast_i32x4(_mm_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7))), inverse);
    const __m512i wHigh = _mm512_xor_si512(
        _mm512_shuffle_epi8(s, _mm512_broadcast_i32x4(_mm_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15))),
        inverse);
    s = _mm512_xor_si512(s, sign);
    d = _mm512_xor_si512(d, sign);
    const __m512i bias = _mm512_set1_epi16(static_cast<short>(32768));
    const __m512i m257 = _mm512_set1_epi16(257);
    const __m512i lo = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_maddubs_epi16(wLow, _mm512_unpacklo_epi8(s, d)), bias), m257);
    const __m512i hi = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_maddubs_epi16(wHigh, _mm512_unpackhi_epi8(s, d)), bias), m257);
    return _mm512_packus_epi16(lo, hi);
}

// Alpha over of one source row onto several rows: each source vector's
// weights are made once and serve every row (AlphaOver16's arithmetic).
QV_AVX512 void OverRows(uint32_t* const* dst, int rows, const uint32_t* src, int count)
{
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i sign = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i inverse = _mm512_set1_epi16(static_cast<short>(0xFF00));
    const __m512i bias = _mm512_set1_epi16(static_cast<short>(32768));
    const __m512i m257 = _mm512_set1_epi16(257);
    const __m512i low = _mm512_broadcast_i32x4(_mm_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7));
    const __m512i high = _mm512_broadcast_i32x4(_mm_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15));
    for (int i = 0; i < count; i += 16) {
        const __mmask16 live = count - i >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << (count - i)) - 1);
        const __m512i s = _mm512_maskz_loadu_epi32(live, src + i);
        if (_mm512_test_epi32_mask(s, alphaMask) == 0)
            continue;
        if (_mm512_cmpge_epu32_mask(s, alphaMask) == live) {
            for (int r = 0; r < rows; ++r)
                _mm512_mask_storeu_epi32(dst[r] + i, live, s);
            continue;
        }
        const __m512i wLow = _mm512_xor_si512(_mm512_shuffle_epi8(s, low), inverse);
        const __m512i wHigh = _mm512_xor_si512(_mm512_shuffle_epi8(s, high), inverse);
        const __m512i signedS = _mm512_xor_si512(s, sign);
        for (int r = 0; r < rows; ++r) {
            uint32_t* const at = dst[r] + i;
            const __m512i d = _mm512_xor_si512(_mm512_maskz_loadu_epi32(live, at), sign);
            const __m512i lo =
                _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_maddubs_epi16(wLow, _mm512_unpacklo_epi8(signedS, d)), bias), m257);
            const __m512i hi =
                _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_maddubs_epi16(wHigh, _mm512_unpackhi_epi8(signedS, d)), bias), m257);
            _mm512_mask_storeu_epi32(at, live, _mm512_packus_epi16(lo, hi));
        }
    }
}

// Sixteen texels modulated by the colour. kTinted: the colour's red, green
// or blue is below 255, so every channel is modulated; otherwise Mul(c, 255)
// = c leaves the colour channels as they are and only the alpha is scaled.
template <bool kTinted>
struct Tint16 {
    __m512i tint, colorAlpha;

    QV_AVX512 explicit Tint16(uint32_t color)
        : tint(_mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(color)), _mm512_setzero_si512())),
          colorAlpha(_mm512_set1_epi32(static_cast<int>(color >> 24)))
    {
    }
    QV_AVX512 __m512i operator()(__m512i texel) const
    {
        const __m512i round = _mm512_set1_epi16(128), m257 = _mm512_set1_epi16(257);
        if (kTinted) {
            const __m512i zero = _mm512_setzero_si512();
            const __m512i lo = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(texel, zero), tint), round), m257);
            const __m512i hi = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(texel, zero), tint), round), m257);
            return _mm512_packus_epi16(lo, hi);
        }
        // The product sits in the low word of each pixel; the high word's 128
        // comes out of the multiply as 0.
        const __m512i a =
            _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi32(texel, 24), colorAlpha), round), m257);
        return _mm512_ternarylogic_epi32(texel, _mm512_set1_epi32(0x00FFFFFF), _mm512_slli_epi32(a, 24), 0xEA); // (t & m) | a
    }
};

// The shape of the tile of 64 texels that holds the sixteen positions of
// every round of a span (du, dv: the signed steps), as log2 of its width:
// 16 x 4, 8 x 8 or 4 x 16 texels; 0 when none does (a picture drawn smaller).
int TileColumnBits(const SampleSpan& s, int64_t du, int64_t dv)
{
    // A run of positions shorter than n - 1 texels touches at most n.
    for (int bits : {4, 3, 2}) {
        const int64_t columns = int64_t{1} << bits, rows = 64 >> bits;
        if (15 * std::abs(du) < (columns - 1) << 16 && 15 * std::abs(dv) < (rows - 1) << 16 && s.width >= columns &&
            s.height >= rows)
            return bits;
    }
    return 0;
}

// Four registers of sixteen texels: the tile's rows one after another.
template <int kColumnBits>
QV_AVX512 inline void LoadTile(const uint32_t* at, size_t pitch, __m512i& t0, __m512i& t1, __m512i& t2, __m512i& t3)
{
    if (kColumnBits == 4) {
        t0 = _mm512_loadu_si512(at);
        t1 = _mm512_loadu_si512(at + pitch);
        t2 = _mm512_loadu_si512(at + 2 * pitch);
        t3 = _mm512_loadu_si512(at + 3 * pitch);
    } else if (kColumnBits == 3) {
        auto two = [&](size_t row) QV_AVX512 {
            return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + row * pitch))),
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + (row + 1) * pitch)), 1);
        };
        t0 = two(0);
        t1 = two(2);
        t2 = two(4);
        t3 = two(6);
    } else {
        auto four = [&](size_t row) QV_AVX512 {
            auto quarter = [&](size_t r) QV_AVX512 { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + r * pitch)); };
            __m512i r = _mm512_castsi128_si512(quarter(row));
            r = _mm512_inserti32x4(r, quarter(row + 1), 1);
            r = _mm512_inserti32x4(r, quarter(row + 2), 2);
            return _mm512_inserti32x4(r, quarter(row + 3), 3);
        };
        t0 = four(0);
        t1 = four(4);
        t2 = four(8);
        t3 = four(12);
    }
}

// The first `count` pixels of a span (a multiple of sixteen) along which no
// position wraps, their texels from tiles of 64 texels around each round: a
// few loads, and each pixel's texel two permutes away, with no branch that
// depends on the pixels (a gather costs many times more on some processors).
template <bool kTinted, int kColumnBits>
QV_AVX512 void TiledPointOver(const SampleSpan& s, const Tint16<kTinted>& tint, int64_t du, int64_t dv, uint32_t* dst, int count)
{
    constexpr int kColumns = 1 << kColumnBits, kRows = 64 >> kColumnBits;
    // Held apart from the span, which the stores to dst could alias.
    const uint32_t* const texels = s.texels;
    const size_t pitch = static_cast<size_t>(s.width);
    const int lastLeft = s.width - kColumns, lastTop = s.height - kRows;
    const __m512i formatAlpha = _mm512_set1_epi32(s.opaqueFormat ? static_cast<int>(0xFF000000u) : 0);
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i half = _mm512_set1_epi32(32);
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i u = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(s.u)), _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(du))));
    __m512i v = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(s.v)), _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(dv))));
    const __m512i du16 = _mm512_set1_epi32(static_cast<int>(16 * du)), dv16 = _mm512_set1_epi32(static_cast<int>(16 * dv));
    // The tile's corner follows the round's least position in each axis.
    int64_t uLow = s.u + std::min<int64_t>(0, 15 * du), vLow = s.v + std::min<int64_t>(0, 15 * dv);
    for (int i = 0; i < count; i += 16) {
        const int left = std::min(static_cast<int>(uLow >> 16), lastLeft);
        const int top = std::min(static_cast<int>(vLow >> 16), lastTop);
        __m512i t0, t1, t2, t3;
        LoadTile<kColumnBits>(texels + static_cast<size_t>(top) * pitch + static_cast<size_t>(left), pitch, t0, t1, t2, t3);
        const __m512i column = _mm512_sub_epi32(_mm512_srli_epi32(u, 16), _mm512_set1_epi32(left));
        const __m512i row = _mm512_sub_epi32(_mm512_srli_epi32(v, 16), _mm512_set1_epi32(top));
        const __m512i index = _mm512_or_si512(_mm512_slli_epi32(row, kColumnBits), column);
        // Bit 5 of the index picks the tile's second half.
        const __m512i fetched = _mm512_mask_mov_epi32(_mm512_permutex2var_epi32(t0, index, t1), _mm512_test_epi32_mask(index, half),
                                                      _mm512_permutex2var_epi32(t2, index, t3));
        const __m512i texel = tint(_mm512_or_si512(fetched, formatAlpha));
        u = _mm512_add_epi32(u, du16);
        v = _mm512_add_epi32(v, dv16);
        uLow += 16 * du;
        vLow += 16 * dv;
        // Sixteen clear source pixels leave the destination as it is.
        if (_mm512_test_epi32_mask(texel, alphaMask) == 0)
            continue;
        _mm512_storeu_si512(dst + i, AlphaOver16(texel, _mm512_loadu_si512(dst + i)));
    }
}

// How many pixels from the start of the span sample without either position
// wrapping (du, dv: the signed steps), at most count.
int StraightRun(const SampleSpan& s, int64_t du, int64_t dv, int count)
{
    auto run = [](int64_t p, int64_t d, int64_t period) {
        if (d > 0)
            return (period - 1 - p) / d + 1;
        if (d < 0)
            return p / -d + 1;
        return int64_t{INT32_MAX};
    };
    const int64_t n = std::min(run(s.u, du, int64_t{s.width} << 16), run(s.v, dv, int64_t{s.height} << 16));
    return static_cast<int>(std::min<int64_t>(n, count));
}

template <bool kTinted>
QV_AVX512 void SamplePointOverOf(const SampleSpan& s, uint32_t color, uint32_t* dst, int count)
{
    const Tint16<kTinted> tint(color);
    const uint32_t uPeriod = static_cast<uint32_t>(s.width) << 16, vPeriod = static_cast<uint32_t>(s.height) << 16;
    const int64_t du = SignedStep(s.du, uPeriod), dv = SignedStep(s.dv, vPeriod);
    const int columnBits = TileColumnBits(s, du, dv);
    // Where no position wraps, the lanes are plain sums and the texels come
    // from tiles.
    const int i = columnBits == 0 ? 0 : StraightRun(s, du, dv, count) & ~15;
    if (columnBits == 4)
        TiledPointOver<kTinted, 4>(s, tint, du, dv, dst, i);
    else if (columnBits == 3)
        TiledPointOver<kTinted, 3>(s, tint, du, dv, dst, i);
    else if (columnBits == 2)
        TiledPointOver<kTinted, 2>(s, tint, du, dv, dst, i);
    if (i == count)
        return;
    // The rest, where positions wrap or no tile fits: sampled a piece at a
    // time by the AVX2 sampler (which reads rows, not gathers), then tinted
    // and blended here.
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const KernelTable* const avx2 = Avx2Kernels();
    constexpr int kPiece = 256;
    alignas(64) uint32_t texels[kPiece];
    for (int k = i; k < count; k += kPiece) {
        const int n = std::min(kPiece, count - k);
        SampleSpan piece = s;
        piece.u = WrapFixed(s.u + k * du, s.width);
        piece.v = WrapFixed(s.v + k * dv, s.height);
        avx2->samplePoint(piece, texels, n);
        for (int j = 0; j < n; j += 16) {
            const __mmask16 live = n - j >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << (n - j)) - 1);
            const __m512i texel = tint(_mm512_maskz_loadu_epi32(live, texels + j));
            if ((_mm512_test_epi32_mask(texel, alphaMask) & live) == 0)
                continue;
            uint32_t* at = dst + k + j;
            _mm512_mask_storeu_epi32(at, live, AlphaOver16(texel, _mm512_maskz_loadu_epi32(live, at)));
        }
    }
}

QV_AVX512 void SamplePointOver(const SampleSpan& s, uint32_t color, uint32_t* dst, int count)
{
    if (count <= 0)
        return;
    if ((color & 0x00FFFFFFu) != 0x00FFFFFFu)
        SamplePointOverOf<true>(s, color, dst, count);
    else
        SamplePointOverOf<false>(s, color, dst, count);
}

// Copies of an opaque picture under a white tint (a blur's shifted copies):
// every texel then blends at the tint's alpha, so AlphaOver16's weights are
// the same for every pixel and made once, and each texel's alpha byte is the
// tint's; where some texel is not opaque, each copy blends at its texels'
// alphas scaled by the tint's. A tinted colour and the last few pixels go
// through the AVX2 kernel.
QV_AVX512 void OverCopies(uint32_t* dst, const uint32_t* const* src, int copies, uint32_t color, int count)
{
    constexpr int kPrefetchAhead = 256;
    if ((color & 0x00FFFFFFu) != 0x00FFFFFFu || copies <= 0 || copies > kMaxCopies) {
        Avx2Kernels()->overCopies(dst, src, copies, color, count);
        return;
    }
    const uint32_t a = color >> 24;
    const __m512i weights = _mm512_set1_epi16(static_cast<short>(a | (255 - a) << 8));
    const __m512i sign = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i bias = _mm512_set1_epi16(static_cast<short>(32768));
    const __m512i m257 = _mm512_set1_epi16(257);
    const __m512i alphaBits = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i tintAlpha = _mm512_set1_epi32(static_cast<int>(a << 24));
    const __m512i tint32 = _mm512_set1_epi32(static_cast<int>(a));
    const __m512i half = _mm512_set1_epi32(128);
    // One opaque texel of each lane blended over d at the tint's alpha.
    auto overOpaque = [&](__m512i texel, __m512i d) QV_AVX512 {
        const __m512i s = _mm512_xor_si512(_mm512_or_si512(_mm512_andnot_si512(alphaBits, texel), tintAlpha), sign);
        const __m512i ds = _mm512_xor_si512(d, sign);
        const __m512i sumLo = _mm512_add_epi16(_mm512_maddubs_epi16(weights, _mm512_unpacklo_epi8(s, ds)), bias);
        const __m512i sumHi = _mm512_add_epi16(_mm512_maddubs_epi16(weights, _mm512_unpackhi_epi8(s, ds)), bias);
        return _mm512_packus_epi16(_mm512_mulhi_epu16(sumLo, m257), _mm512_mulhi_epu16(sumHi, m257));
    };
    // Sixteen pixels from i, of which the lanes of live are the span's: the
    // others read as clear texels and are neither read nor written below.
    auto blend = [&](int i, __mmask16 live) QV_AVX512 {
        __m512i texels[kMaxCopies];
        __m512i all = alphaBits;
        for (int k = 0; k < copies; ++k) {
            texels[k] = _mm512_maskz_loadu_epi32(live, src[k] + i);
            all = _mm512_and_si512(all, texels[k]);
        }
        if (_mm512_mask_cmpneq_epi32_mask(live, all, alphaBits) != 0) {
            // Some texel is not opaque: under a white tint a texel keeps its
            // colour and takes Mul(its alpha, the tint's), and blends at that.
            __m512i any = _mm512_setzero_si512();
            for (int k = 0; k < copies; ++k)
                any = _mm512_or_si512(any, texels[k]);
            if (_mm512_test_epi32_mask(any, alphaBits) == 0)
                return; // clear in every copy: the pixels stay as they are
            __m512i d = _mm512_maskz_loadu_epi32(live, dst + i);
            for (int k = 0; k < copies; ++k) {
                const __m512i t = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srli_epi32(texels[k], 24), tint32), half);
                const __m512i alpha = _mm512_slli_epi32(_mm512_srli_epi32(_mm512_add_epi32(t, _mm512_srli_epi32(t, 8)), 8), 24);
                d = AlphaOver16(_mm512_or_si512(_mm512_andnot_si512(alphaBits, texels[k]), alpha), d);
            }
            _mm512_mask_storeu_epi32(dst + i, live, d);
            return;
        }
        __m512i d = _mm512_maskz_loadu_epi32(live, dst + i);
        for (int k = 0; k < copies; ++k)
            d = overOpaque(texels[k], d);
        _mm512_mask_storeu_epi32(dst + i, live, d);
    };
    // Each copy's blend waits on the one before for the same pixel, a chain
    // of some fifteen cycles a copy: four groups of sixteen pixels, blended
    // side by side, keep the multipliers busy while each chain waits.
    auto blend64 = [&](int i) QV_AVX512 {
        __m512i all = alphaBits;
        for (int k = 0; k < copies; ++k)
            for (int j = 0; j < 4; ++j)
                all = _mm512_and_si512(all, _mm512_loadu_si512(src[k] + i + 16 * j));
        if (_mm512_cmpneq_epi32_mask(all, alphaBits) != 0) {
            for (int j = 0; j < 4; ++j)
                blend(i + 16 * j, __mmask16(0xFFFF));
            return;
        }
        __m512i d[4];
        for (int j = 0; j < 4; ++j)
            d[j] = _mm512_loadu_si512(dst + i + 16 * j);
        for (int k = 0; k < copies; ++k)
            for (int j = 0; j < 4; ++j)
                d[j] = overOpaque(_mm512_loadu_si512(src[k] + i + 16 * j), d[j]);
        for (int j = 0; j < 4; ++j)
            _mm512_storeu_si512(dst + i + 16 * j, d[j]);
    };
    // Lines a few rows of cache ahead are asked for where the span runs that
    // far: the pixels under a large translucent layer come from memory, and
    // waiting for each line as it is reached cost this kernel a fifth of its
    // time. A short span (a sprite) would only fetch lines nobody reads.
    const bool prefetch = count >= 2 * kPrefetchAhead;
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        if (prefetch) {
            for (int k = 0; k < copies; ++k)
                for (int j = 0; j < 64; j += 16)
                    _mm_prefetch(reinterpret_cast<const char*>(src[k] + i + j + kPrefetchAhead), _MM_HINT_T0);
            for (int j = 0; j < 64; j += 16)
                _mm_prefetch(reinterpret_cast<const char*>(dst + i + j + kPrefetchAhead), _MM_HINT_T0);
        }
        blend64(i);
    }
    for (; i + 16 <= count; i += 16) {
        if (prefetch) {
            for (int k = 0; k < copies; ++k)
                _mm_prefetch(reinterpret_cast<const char*>(src[k] + i + kPrefetchAhead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(dst + i + kPrefetchAhead), _MM_HINT_T0);
        }
        blend(i, __mmask16(0xFFFF));
    }
    if (i < count)
        blend(i, static_cast<__mmask16>((1u << (count - i)) - 1));
}

// A rule wipe's step over 64 pixels a round, the AVX2 kernels' way (alphas
// packed to bytes, the rule values put in the packs' order), with masks for
// the window and the pixels' choices; the last few pixels go through the
// AVX2 kernel.
struct Wipe64 {
    __m512i p0, p1, p2, p3;

    QV_AVX512 explicit Wipe64(const uint32_t* px)
        : p0(_mm512_loadu_si512(px)), p1(_mm512_loadu_si512(px + 16)), p2(_mm512_loadu_si512(px + 32)),
          p3(_mm512_loadu_si512(px + 48))
    {
    }
    // The alphas as bytes: in 128-bit quarter k, dwords of the pixels 4k,
    // 16 + 4k, 32 + 4k and 48 + 4k on.
    QV_AVX512 __m512i Alphas() const
    {
        return _mm512_packus_epi16(_mm512_packs_epi32(_mm512_srli_epi32(p0, 24), _mm512_srli_epi32(p1, 24)),
                                   _mm512_packs_epi32(_mm512_srli_epi32(p2, 24), _mm512_srli_epi32(p3, 24)));
    }
    QV_AVX512 static __m512i InOrder(const uint8_t* bytes)
    {
        return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15),
                                        _mm512_loadu_si512(bytes));
    }
    // The unpacks undo the packs' order; each pixel's top byte is replaced.
    QV_AVX512 void Store(uint32_t* px, __m512i a) const
    {
        const __m512i zero = _mm512_setzero_si512();
        const __mmask64 alphaBytes = 0x8888888888888888ull;
        const __m512i lo = _mm512_unpacklo_epi8(zero, a), hi = _mm512_unpackhi_epi8(zero, a);
        _mm512_storeu_si512(px, _mm512_mask_blend_epi8(alphaBytes, p0, _mm512_unpacklo_epi16(zero, lo)));
        _mm512_storeu_si512(px + 16, _mm512_mask_blend_epi8(alphaBytes, p1, _mm512_unpackhi_epi16(zero, lo)));
        _mm512_storeu_si512(px + 32, _mm512_mask_blend_epi8(alphaBytes, p2, _mm512_unpacklo_epi16(zero, hi)));
        _mm512_storeu_si512(px + 48, _mm512_mask_blend_epi8(alphaBytes, p3, _mm512_unpackhi_epi16(zero, hi)));
    }
};

// The least byte of 64: each dword's least in its first byte, then the
// least over the dwords.
QV_AVX512 inline uint8_t LeastByte(__m512i v)
{
    v = _mm512_min_epu8(v, _mm512_srli_epi32(v, 16));
    v = _mm512_min_epu8(v, _mm512_srli_epi32(v, 8));
    return static_cast<uint8_t>(_mm512_reduce_min_epu32(_mm512_and_si512(v, _mm512_set1_epi32(0xFF))));
}

// The SSE2 kernel's way (see there), 64 pixels a round.
template <bool kShow>
QV_AVX512 WipeRow Wipe(uint32_t* pixels, const uint8_t* rule, const uint8_t* initial, const WipeWindow& w, int count)
{
    const __m512i low = _mm512_set1_epi8(static_cast<char>(w.low));
    const __m512i span = _mm512_set1_epi8(static_cast<char>(w.high - w.low));
    const __m512i speed = _mm512_set1_epi8(static_cast<char>(w.speed));
    const __m512i ones = _mm512_set1_epi8(-1);
    __m512i least = ones;
    bool moved = false;
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        const Wipe64 px(pixels + i);
        const __m512i r = Wipe64::InOrder(rule + i);
        const __mmask64 in = _mm512_cmple_epu8_mask(_mm512_sub_epi8(r, low), span);
        const __m512i was = px.Alphas();
        __m512i a, key;
        if constexpr (kShow) {
            const __m512i start = Wipe64::InOrder(initial + i);
            a = _mm512_mask_min_epu8(was, in, _mm512_adds_epu8(was, speed), start);
            key = _mm512_mask_mov_epi8(_mm512_xor_si512(r, ones), _mm512_cmpge_epu8_mask(a, start), ones);
        } else {
            a = _mm512_mask_subs_epu8(was, in, was, speed);
            key = _mm512_mask_mov_epi8(r, _mm512_testn_epi8_mask(a, a), ones);
        }
        least = _mm512_min_epu8(least, key);
        if (in != 0) {
            moved = true;
            px.Store(pixels + i, a);
        }
    }
    return FinishWipe<kShow>(*Avx2Kernels(), pixels, rule, initial, w, count, i, LeastByte(least), moved);
}

QV_AVX512 WipeRow WipeHide(uint32_t* pixels, const uint8_t* rule, const WipeWindow& w, int count)
{
    return Wipe<false>(pixels, rule, nullptr, w, count);
}

QV_AVX512 WipeRow WipeShow(uint32_t* pixels, const uint8_t* rule, const uint8_t* initial, const WipeWindow& w, int count)
{
    return Wipe<true>(pixels, rule, initial, w, count);
}

} // namespace

const KernelTable* Avx512Kernels()
{
    static const KernelTable* table = []() -> const KernelTable* {
        const KernelTable* avx2 = Avx2Kernels();
        if (avx2 == nullptr || !__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw"))
            return nullptr;
        static KernelTable t = *avx2;
        t.name = "avx512";
        t.overRows = OverRows;
        t.samplePoint = SamplePoint;
        t.spreadsSlowerThanSampling = true;
        t.sampleLinear = SampleLinear;
        t.samplePointOver = SamplePointOver;
        t.overCopies = OverCopies;
        t.wipeHide = WipeHide;
        t.wipeShow = WipeShow;
        return &t;
    }();
    return table;
}

} // namespace Platform
