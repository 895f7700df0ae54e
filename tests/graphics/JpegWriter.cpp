/*
 * Builds test JPEGs in memory with libjpeg from 0xAARRGGBB pixels, in one of several colour
 * layouts. ToInks turns a colour into CMYK ink amounts for the CMYK kinds. EncodeJpeg picks the
 * input colour space per kind, writes the image row by row into a buffer that libjpeg allocates,
 * and returns its bytes as a string.
 */
#include "tests/graphics/JpegWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace Testing {
namespace {

// Ink amounts (0 none, 255 full) that print the colour.
void ToInks(uint32_t argb, uint8_t ink[4])
{
    // Black ink is what the brightest channel lacks, and the others are scaled against it:
    // 0xFF00007F gives light 127 and K 128, C and M 255, and Y 255 - (127 * 255 + 63) / 127 = 0. A
    // black pixel gives 0 for all three and K 255.
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const int light = std::max({r, g, b});
    ink[3] = static_cast<uint8_t>(255 - light);
    const int channel[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        ink[i] = static_cast<uint8_t>(light == 0 ? 0 : 255 - (channel[i] * 255 + light / 2) / light);
}

} // namespace

std::string EncodeJpeg(const std::vector<uint32_t>& pixels, int width, int height, JpegKind kind)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    switch (kind) {
    case JpegKind::Rgb: info.input_components = 3; info.in_color_space = JCS_RGB; break;
    case JpegKind::Grey: info.input_components = 1; info.in_color_space = JCS_GRAYSCALE; break;
    case JpegKind::TwoChannel: info.input_components = 2; info.in_color_space = JCS_UNKNOWN; break;
    default: info.input_components = 4; info.in_color_space = JCS_CMYK; break;
    }
    jpeg_set_defaults(&info);
    // The rows are still given as CMYK; libjpeg converts them to YCCK while writing.
    if (kind == JpegKind::Ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    if (kind == JpegKind::CmykPlain)
        info.write_Adobe_marker = FALSE;
    // A sampling factor of 1 on every component keeps full colour resolution.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * static_cast<size_t>(info.input_components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            uint8_t* out = row.data() + static_cast<size_t>(x) * info.input_components;
            switch (kind) {
            case JpegKind::Rgb:
                out[0] = (p >> 16) & 0xFF; out[1] = (p >> 8) & 0xFF; out[2] = p & 0xFF;
                break;
            case JpegKind::Grey: out[0] = (p >> 16) & 0xFF; break;
            case JpegKind::TwoChannel: out[0] = (p >> 16) & 0xFF; out[1] = p & 0xFF; break;
            case JpegKind::CmykPlain: ToInks(p, out); break;
            default:
                // Adobe CMYK and YCCK files store inverted inks, so each amount becomes 255 - ink.
                ToInks(p, out);
                for (int i = 0; i < 4; ++i)
                    out[i] = static_cast<uint8_t>(255 - out[i]);
                break;
            }
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the compressor is destroyed; the buffer from jpeg_mem_dest
    // belongs to the caller, who frees it.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

} // namespace Testing
