#include <immintrin.h>

#include "platform/RasterKernels.h"

// AVX2 versions of the kernels, eight pixels at a time; the heads and tails
// that do not fill a vector go through the scalar reference.
// Only these functions use AVX2 (a target attribute, not a file-wide option),
// so nothing else compiled here can reach a processor without it.
#define QV_AVX2 __attribute__((target("avx2")))

namespace Platform {
namespace {

QV_AVX2 inline __m256i Div255(__m256i x)
{
    const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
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
    const __m256i alo = SpreadAlpha(slo), ahi = SpreadAlpha(shi);
    const __m256i rlo = _mm256_add_epi16(_mm256_mullo_epi16(slo, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(c255, alo)));
    const __m256i rhi = _mm256_add_epi16(_mm256_mullo_epi16(shi, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(c255, ahi)));
    return _mm256_packus_epi16(Div255(rlo), Div255(rhi));
}

QV_AVX2 void BlendAlphaOver(uint32_t* dst, const uint32_t* src, int count)
{
    const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = Load(src + i);
        const __m256i sa = _mm256_and_si256(s, amask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1)
            continue; // four transparent pixels
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, amask)) == -1) {
            Store(dst + i, s); // four opaque pixels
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

const KernelTable kAvx2 = {
    "avx2",
    {BlendReplace, BlendAlphaOver, BlendAdditive, BlendRevSubtract, BlendSrcColor},
    Modulate,
    CopyOpaque,
};

} // namespace

const KernelTable* Avx2Kernels() { return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr; }

} // namespace Platform
