#include <immintrin.h>

#include <cstring>

#include "platform/RasterKernels.h"

// The AVX-512 table: the AVX2 kernels, but for linear sampling, which is
// bound by the number of instructions and does sixteen pixels at a time here. Only these
// functions use AVX-512 (a target attribute, not a file-wide option).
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

} // namespace

const KernelTable* Avx512Kernels()
{
    static const KernelTable* table = []() -> const KernelTable* {
        const KernelTable* avx2 = Avx2Kernels();
        if (avx2 == nullptr || !__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw"))
            return nullptr;
        static KernelTable t = *avx2;
        t.name = "avx512";
        t.sampleLinear = SampleLinear;
        return &t;
    }();
    return table;
}

} // namespace Platform
