#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

// How a test JPEG stores its colours.
enum class JpegKind {
    Rgb,        // the usual YCbCr
    Grey,       // one channel: the red byte of each pixel
    CmykAdobe,  // CMYK with an Adobe marker, inks stored inverted as Adobe's programs do
    Ycck,       // YCCK with an Adobe marker, inks inverted
    CmykPlain,  // CMYK without an Adobe marker, inks stored as they are
    TwoChannel, // two channels of no known colour space
};

// Encodes opaque 0xAARRGGBB pixels with libjpeg at quality 100 and without
// chroma subsampling, so that decoded colours stay within a few steps.
std::string EncodeJpeg(const std::vector<uint32_t>& pixels, int width, int height, JpegKind kind);

} // namespace Testing
