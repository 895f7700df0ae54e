#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

// JPEG pictures decoded with libjpeg into 32-bit pixels (0xAARRGGBB, opaque),
// whatever their colour space: grey, YCbCr, RGB, and the printers' CMYK and
// YCCK, including the inverted CMYK that Adobe's programs write. A colour
// space that cannot be converted is refused, never shown wrong.
class JpegDecoder {
public:
    // Decodes into `pixels`, rows of `width` pixels, which must be the
    // picture's size. False with the reason in `error` for a broken picture,
    // a size other than the expected one or a colour space we cannot convert.
    static bool Decode(const void* data, size_t size, uint32_t* pixels, int width, int height, std::string& error);
};

} // namespace Platform
