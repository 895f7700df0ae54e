#pragma once

// Pictures like a game's for the drawing benchmarks: an opaque background,
// characters opaque inside and clear outside with a soft edge, a see-through
// window, letters with antialiased strokes.
#include <cmath>
#include <cstdint>

#include "graphics/TextureBoardManager.h"

namespace Bench {

inline uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return x;
}

// A board of its own texture, each pixel (ARGB) given by f(x, y).
template <class F>
Drawing::TextureBoard* Textured(Drawing::TextureBoardManager& manager, int w, int h, F f)
{
    Drawing::TextureBoard* b = manager.CreateBoardWithBlankTexture(w, h, w, h);
    Platform::LockedRect r;
    b->texture->GetDeviceTexture()->LockRect(r);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x] = f(x, y);
    b->texture->GetDeviceTexture()->UnlockRect();
    return b;
}

inline uint32_t BackgroundPixel(int x, int y) { return 0xFF000000u | (Hash(static_cast<uint32_t>(x * 7 + y)) & 0xFFFFFF); }

// Of a 400 x 576 character.
inline uint32_t CharacterPixel(int x, int y)
{
    const double dx = (x - 200) / 150.0, dy = (y - 330) / 260.0;
    const double d = std::sqrt(dx * dx + dy * dy);
    const int a = d < 0.95 ? 255 : d > 1.05 ? 0 : static_cast<int>((1.05 - d) * 2550);
    return static_cast<uint32_t>(a) << 24 | (Hash(static_cast<uint32_t>(x + y * 400)) & 0xFFFFFF);
}

inline uint32_t WindowPixel(int x, int y) { return 0xC0000000u | static_cast<uint32_t>(x ^ y) * 0x010101u; }

// Of a 1024 x 576 picture wiped by a rule: a soft alpha edge on the left.
inline uint32_t WipedPixel(int x, int /*y*/)
{
    const uint32_t alpha = x < 64 ? static_cast<uint32_t>(x * 4) : 255u;
    return alpha << 24 | static_cast<uint32_t>(x & 0xFF) << 16 | 0x4080u;
}

// A radial rule of w x h: white in the middle, black in the corners.
inline uint32_t RadialRulePixel(int x, int y, int w, int h)
{
    const double d = std::hypot(x - w / 2.0, y - h / 2.0) / std::hypot(w / 2.0, h / 2.0);
    const auto grey = static_cast<uint32_t>(std::lround(255.0 * (1.0 - d)));
    return 0xFF000000u | grey * 0x010101u;
}

inline uint32_t GlyphPixel(int x, int y)
{
    const int stroke = (x * 3 + y * 5) % 11;
    const uint32_t a = stroke < 3 ? 255 : stroke < 5 ? 128 : 0;
    return a << 24 | 0xFFFFFF;
}

} // namespace Bench
