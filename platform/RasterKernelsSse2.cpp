#include <emmintrin.h>

#include "platform/RasterKernels.h"

// SSE2 versions of the kernels, four pixels at a time; the heads and tails
// that do not fill a vector go through the scalar reference.
namespace Platform {
namespace {

inline __m128i Div255(__m128i x)
{
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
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

const KernelTable kSse2 = {
    "sse2",
    {BlendReplace, BlendAlphaOver, BlendAdditive, BlendRevSubtract, BlendSrcColor},
    Modulate,
    CopyOpaque,
};

} // namespace

const KernelTable* Sse2Kernels() { return &kSse2; } // every x86-64 processor has SSE2

} // namespace Platform
