#pragma once

#include <cstdint>

namespace Objects {

// A locked 32-bit ARGB picture: what the character composition reads from
// the sheet and writes into its own picture.
struct PixelSurface {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // Pixels from the start of one row to the next.
    int32_t pitch = 0;

    uint32_t* Row(int32_t y) const { return pixels + static_cast<intptr_t>(y) * pitch; }
};

// Blends source pixel s onto destination pixel d: a source alpha of 0 leaves
// d unchanged; otherwise each colour channel becomes a*s + (1-a)*d and the
// destination alpha the larger of its old value and (1-a)*da + sa*a, every
// result truncated toward zero.
uint32_t BlendPixel(uint32_t source, uint32_t destination);

// Blends the rectangle (u, v, w, h) of the source onto the destination with
// its top-left corner at (dx, dy). Only pixels inside both surfaces are read
// or written; clipped pixels keep the positions of the others.
void BlendRect(const PixelSurface& source, int32_t u, int32_t v, int32_t w, int32_t h,
               const PixelSurface& destination, int32_t dx, int32_t dy);

} // namespace Objects
