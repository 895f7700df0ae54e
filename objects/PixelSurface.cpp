#include "objects/PixelSurface.h"

#include <algorithm>
#include <cstring>

namespace Objects {

uint32_t BlendPixel(uint32_t source, uint32_t destination)
{
    const uint32_t sa = source >> 24;
    if (sa == 0)
        return destination;
    // An opaque source gives itself exactly (a is 1.0 and 1 - a is 0).
    if (sa == 0xFF)
        return source;
    const float a = static_cast<float>(sa) / 255.0f;
    auto channel = [&](int shift) {
        const float s = static_cast<float>((source >> shift) & 0xFF);
        const float d = static_cast<float>((destination >> shift) & 0xFF);
        return static_cast<uint32_t>(a * s + (1.0f - a) * d) & 0xFF;
    };
    const uint32_t da = destination >> 24;
    const uint32_t mixed =
        static_cast<uint32_t>((1.0f - a) * static_cast<float>(da) + static_cast<float>(sa) * a) & 0xFF;
    const uint32_t alpha = std::max(da, mixed);
    return (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void BlendRect(const PixelSurface& source, int32_t u, int32_t v, int32_t w, int32_t h,
               const PixelSurface& destination, int32_t dx, int32_t dy)
{
    if (source.pixels == nullptr || destination.pixels == nullptr || w <= 0 || h <= 0)
        return;
    // Clip to the overlap first, in 64 bits: rectangles come from files and
    // may be anything, and a rectangle of two billion rows must cost no more
    // than the rows both surfaces have.
    const int64_t firstRow = std::max<int64_t>({0, -static_cast<int64_t>(v), -static_cast<int64_t>(dy)});
    const int64_t lastRow = std::min<int64_t>({static_cast<int64_t>(h), source.height - static_cast<int64_t>(v),
                                               destination.height - static_cast<int64_t>(dy)});
    const int64_t first = std::max<int64_t>({0, -static_cast<int64_t>(u), -static_cast<int64_t>(dx)});
    const int64_t last = std::min<int64_t>({static_cast<int64_t>(w), source.width - static_cast<int64_t>(u),
                                            destination.width - static_cast<int64_t>(dx)});
    for (int64_t row = firstRow; row < lastRow; ++row) {
        const uint32_t* from = source.Row(static_cast<int32_t>(v + row));
        uint32_t* to = destination.Row(static_cast<int32_t>(dy + row));
        // A picture is mostly wholly opaque or wholly clear: eight pixels
        // of either kind are copied or left in one step.
        int64_t col = first;
        for (; col + 8 <= last; col += 8) {
            const uint32_t* s = from + u + col;
            uint32_t* d = to + dx + col;
            uint32_t all = 0xFFFFFFFFu, any = 0;
            for (int k = 0; k < 8; ++k) {
                all &= s[k];
                any |= s[k];
            }
            if ((all >> 24) == 0xFF)
                std::memcpy(d, s, 8 * sizeof(uint32_t));
            else if ((any >> 24) != 0)
                for (int k = 0; k < 8; ++k)
                    d[k] = BlendPixel(s[k], d[k]);
        }
        for (; col < last; ++col) {
            uint32_t& d = to[dx + col];
            d = BlendPixel(from[u + col], d);
        }
    }
}

} // namespace Objects
