#pragma once

#include <cstdint>

namespace Platform {

// The pixel kernels of the rasterizer. Each exists as a plain scalar
// reference, which is the definition, and as SSE2 and AVX2 versions chosen
// at run time; the vector versions give the same bytes for every input.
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

struct KernelTable {
    const char* name;
    // dst[i] = blend(src[i], dst[i]) for the four fixed blends and replace.
    void (*blend[5])(uint32_t* dst, const uint32_t* src, int count);
    // buf[i] = Mul(buf[i], color) per channel.
    void (*modulate)(uint32_t* buf, uint32_t color, int count);
    // dst[i] = src[i] | 0xFF000000 (reading an X8R8G8B8 surface).
    void (*copyOpaque)(uint32_t* dst, const uint32_t* src, int count);
};

const KernelTable& ScalarKernels();
// Null when the processor (or the build) lacks the instruction set.
const KernelTable* Sse2Kernels();
const KernelTable* Avx2Kernels();
// The best table for this processor; QV_KERNELS=scalar|sse2|avx2 forces one.
const KernelTable& ActiveKernels();
// Makes the device use the table given (null: the processor's best again);
// tests compare whole frames drawn with each instruction set.
void OverrideKernels(const KernelTable* table);

inline uint32_t Mul255(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace Platform
