#pragma once

#include <cstdint>

namespace Testing {

// One 8-bit product as the rasterizer rounds it.
inline int Mul(int x, int y)
{
    return (x * y + 127) / 255;
}

// A colour channel of an alpha blend, and of an additive one.
inline int Over(int s, int d, int a)
{
    return (s * a + d * (255 - a) + 127) / 255;
}
inline int Add(int s, int d, int a)
{
    const int v = d + Mul(s, a);
    return v > 255 ? 255 : v;
}

inline int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

} // namespace Testing
