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
        const uint32_t d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t c = Mul255(Channel(s, shift), a) + Mul255(Channel(d, shift), Channel(s, shift));
            out |= (c > 255 ? 255 : c) << shift;
        }
        dst[i] = out;
    }
}

void Modulate(uint32_t* buf, uint32_t color, int count)
{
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

const KernelTable kScalar = {
    "scalar",
    {BlendReplace, BlendAlphaOver, BlendAdditive, BlendRevSubtract, BlendSrcColor},
    Modulate,
    CopyOpaque,
};

} // namespace

const KernelTable& ScalarKernels() { return kScalar; }

namespace {
std::atomic<const KernelTable*> g_override{nullptr};
}

void OverrideKernels(const KernelTable* table) { g_override.store(table); }

const KernelTable& ActiveKernels()
{
    if (const KernelTable* forced = g_override.load())
        return *forced;
    static const KernelTable* chosen = [] {
        const char* force = std::getenv("QV_KERNELS");
        const std::string want = force != nullptr ? force : "";
        if (want == "scalar")
            return &kScalar;
        if (want == "sse2" && Sse2Kernels() != nullptr)
            return Sse2Kernels();
        if (want != "sse2" && Avx2Kernels() != nullptr)
            return Avx2Kernels();
        if (Sse2Kernels() != nullptr)
            return Sse2Kernels();
        return &kScalar;
    }();
    return *chosen;
}

} // namespace Platform
