#include <immintrin.h>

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

// Eight filtered pixels; the arithmetic of the SSE2 version, lane by lane
// (the unpacks and shuffles stay inside each 128-bit half, for the pixels and
// their weights alike).
QV_AVX2 inline __m256i Bilinear8(__m256i t00, __m256i t10, __m256i t01, __m256i t11, __m256i fx, __m256i fy)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wx1 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
    const __m256i wx0 = _mm256_sub_epi16(_mm256_set1_epi16(256), wx1);
    const __m256i wx0lo = _mm256_unpacklo_epi32(wx0, wx0), wx0hi = _mm256_unpackhi_epi32(wx0, wx0);
    const __m256i wx1lo = _mm256_unpacklo_epi32(wx1, wx1), wx1hi = _mm256_unpackhi_epi32(wx1, wx1);
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    auto across = [&](__m256i a, __m256i b, __m256i wa, __m256i wb, bool high) QV_AVX2 {
        const __m256i a16 = high ? _mm256_unpackhi_epi8(a, zero) : _mm256_unpacklo_epi8(a, zero);
        const __m256i b16 = high ? _mm256_unpackhi_epi8(b, zero) : _mm256_unpacklo_epi8(b, zero);
        return _mm256_xor_si256(_mm256_add_epi16(_mm256_mullo_epi16(a16, wa), _mm256_mullo_epi16(b16, wb)), flip);
    };
    const __m256i h0lo = across(t00, t10, wx0lo, wx1lo, false), h0hi = across(t00, t10, wx0hi, wx1hi, true);
    const __m256i h1lo = across(t01, t11, wx0lo, wx1lo, false), h1hi = across(t01, t11, wx0hi, wx1hi, true);
    const __m256i wy = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fy), _mm256_slli_epi32(fy, 16));
    const __m256i bias = _mm256_set1_epi32((1 << 23) + 32768);
    auto down = [&](__m256i pairs, __m256i weights) QV_AVX2 {
        return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, weights), bias), 16);
    };
    const __m256i r0 = down(_mm256_unpacklo_epi16(h0lo, h1lo), _mm256_shuffle_epi32(wy, 0x00));
    const __m256i r1 = down(_mm256_unpackhi_epi16(h0lo, h1lo), _mm256_shuffle_epi32(wy, 0x55));
    const __m256i r2 = down(_mm256_unpacklo_epi16(h0hi, h1hi), _mm256_shuffle_epi32(wy, 0xAA));
    const __m256i r3 = down(_mm256_unpackhi_epi16(h0hi, h1hi), _mm256_shuffle_epi32(wy, 0xFF));
    return _mm256_packus_epi16(_mm256_packs_epi32(r0, r1), _mm256_packs_epi32(r2, r3));
}

// The positions of eight pixels at once: lanes start one step apart and move
// eight steps a round, each wrapped by one compare and subtract.
struct Positions8 {
    __m256i u, v, du8, dv8, uPeriod, vPeriod;

    QV_AVX2 Positions8(const SampleSpan& s)
    {
        const uint32_t up = static_cast<uint32_t>(s.width) << 16, vp = static_cast<uint32_t>(s.height) << 16;
        alignas(32) uint32_t us[8], vs[8];
        uint32_t pu = s.u, pv = s.v;
        for (int k = 0; k < 8; ++k) {
            us[k] = pu;
            vs[k] = pv;
            pu = StepWrapped(pu, s.du, up);
            pv = StepWrapped(pv, s.dv, vp);
        }
        u = _mm256_load_si256(reinterpret_cast<const __m256i*>(us));
        v = _mm256_load_si256(reinterpret_cast<const __m256i*>(vs));
        du8 = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>((uint64_t{s.du} * 8) % up)));
        dv8 = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>((uint64_t{s.dv} * 8) % vp)));
        uPeriod = _mm256_set1_epi32(static_cast<int>(up));
        vPeriod = _mm256_set1_epi32(static_cast<int>(vp));
    }
    QV_AVX2 static __m256i Wrap(__m256i p, __m256i period)
    {
        // p < 2 x period <= 2^31: the signed compare is exact.
        return _mm256_sub_epi32(p, _mm256_and_si256(_mm256_cmpgt_epi32(p, _mm256_sub_epi32(period, _mm256_set1_epi32(1))), period));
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
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(p.v, 16), width), _mm256_srli_epi32(p.u, 16));
        Store(out + i, _mm256_or_si256(_mm256_i32gather_epi32(texels, index, 4), alpha));
        p.Advance();
    }
    ScalarKernels().samplePoint(p.Rest(s), out + i, count - i);
}

QV_AVX2 void SampleLinear(const SampleSpan& s, uint32_t* out, int count)
{
    if (count < 8) {
        ScalarKernels().sampleLinear(s, out, count);
        return;
    }
    Positions8 p(s);
    const __m256i width = _mm256_set1_epi32(s.width), height = _mm256_set1_epi32(s.height);
    const __m256i one = _mm256_set1_epi32(1), byte = _mm256_set1_epi32(255);
    const __m256i alpha = _mm256_set1_epi32(s.opaqueFormat ? static_cast<int>(0xFF000000u) : 0);
    const int* texels = reinterpret_cast<const int*>(s.texels);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i x0 = _mm256_srli_epi32(p.u, 16), y0 = _mm256_srli_epi32(p.v, 16);
        __m256i x1 = _mm256_add_epi32(x0, one), y1 = _mm256_add_epi32(y0, one);
        x1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(x1, width), x1);
        y1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(y1, height), y1);
        const __m256i row0 = _mm256_mullo_epi32(y0, width), row1 = _mm256_mullo_epi32(y1, width);
        __m256i fx = _mm256_and_si256(_mm256_srli_epi32(p.u, 8), byte);
        __m256i fy = _mm256_and_si256(_mm256_srli_epi32(p.v, 8), byte);
        __m256i t00, t10, t01, t11;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(x1, _mm256_setzero_si256())) == 0) {
            // No pixel wraps to the row's start: each row's two texels lie side
            // by side and come as one 64-bit load (plain loads beat 64-bit
            // gathers here). The pairs are split into even and odd texels
            // within each 128-bit half, which orders the pixels 0 1 4 5 |
            // 2 3 6 7; the fractions are put in that order too, and the result
            // back.
            alignas(32) uint32_t j0[8], j1[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(j0), _mm256_add_epi32(row0, x0));
            _mm256_store_si256(reinterpret_cast<__m256i*>(j1), _mm256_add_epi32(row1, x0));
            auto pair = [&](uint32_t k) {
                long long r;
                std::memcpy(&r, s.texels + k, 8);
                return r;
            };
            const __m256 a0 = _mm256_castsi256_ps(_mm256_setr_epi64x(pair(j0[0]), pair(j0[1]), pair(j0[2]), pair(j0[3])));
            const __m256 b0 = _mm256_castsi256_ps(_mm256_setr_epi64x(pair(j0[4]), pair(j0[5]), pair(j0[6]), pair(j0[7])));
            const __m256 a1 = _mm256_castsi256_ps(_mm256_setr_epi64x(pair(j1[0]), pair(j1[1]), pair(j1[2]), pair(j1[3])));
            const __m256 b1 = _mm256_castsi256_ps(_mm256_setr_epi64x(pair(j1[4]), pair(j1[5]), pair(j1[6]), pair(j1[7])));
            t00 = _mm256_or_si256(_mm256_castps_si256(_mm256_shuffle_ps(a0, b0, 0x88)), alpha);
            t10 = _mm256_or_si256(_mm256_castps_si256(_mm256_shuffle_ps(a0, b0, 0xDD)), alpha);
            t01 = _mm256_or_si256(_mm256_castps_si256(_mm256_shuffle_ps(a1, b1, 0x88)), alpha);
            t11 = _mm256_or_si256(_mm256_castps_si256(_mm256_shuffle_ps(a1, b1, 0xDD)), alpha);
            fx = _mm256_permute4x64_epi64(fx, 0xD8);
            fy = _mm256_permute4x64_epi64(fy, 0xD8);
            Store(out + i, _mm256_permute4x64_epi64(Bilinear8(t00, t10, t01, t11, fx, fy), 0xD8));
        } else {
            t00 = _mm256_or_si256(_mm256_i32gather_epi32(texels, _mm256_add_epi32(row0, x0), 4), alpha);
            t10 = _mm256_or_si256(_mm256_i32gather_epi32(texels, _mm256_add_epi32(row0, x1), 4), alpha);
            t01 = _mm256_or_si256(_mm256_i32gather_epi32(texels, _mm256_add_epi32(row1, x0), 4), alpha);
            t11 = _mm256_or_si256(_mm256_i32gather_epi32(texels, _mm256_add_epi32(row1, x1), 4), alpha);
            Store(out + i, Bilinear8(t00, t10, t01, t11, fx, fy));
        }
        p.Advance();
    }
    ScalarKernels().sampleLinear(p.Rest(s), out + i, count - i);
}

const KernelTable kAvx2 = {
    "avx2",
    {BlendReplace, BlendAlphaOver, BlendAdditive, BlendRevSubtract, BlendSrcColor},
    Modulate,
    CopyOpaque,
    SamplePoint,
    SampleLinear,
};

} // namespace

const KernelTable* Avx2Kernels() { return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr; }

} // namespace Platform
