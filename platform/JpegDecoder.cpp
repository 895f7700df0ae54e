#include "platform/JpegDecoder.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace Platform {
namespace {

// libjpeg reports errors through a callback that must not return: it jumps
// back to Decode with the library's message kept.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a few missing bytes at the end, say) decode on.
void OnMessage(j_common_ptr, int) {}

uint32_t FromCmyk(const uint8_t* p, bool inverted)
{
    // Adobe's programs store every ink inverted (255 = no ink); the others
    // store the ink itself.
    const unsigned c = inverted ? p[0] : 255u - p[0];
    const unsigned m = inverted ? p[1] : 255u - p[1];
    const unsigned y = inverted ? p[2] : 255u - p[2];
    const unsigned k = inverted ? p[3] : 255u - p[3];
    const unsigned r = (c * k + 127) / 255;
    const unsigned g = (m * k + 127) / 255;
    const unsigned b = (y * k + 127) / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

const char* ColourSpaceName(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE: return "grey";
    case JCS_RGB: return "RGB";
    case JCS_YCbCr: return "YCbCr";
    case JCS_CMYK: return "CMYK";
    case JCS_YCCK: return "YCCK";
    default: return "unknown";
    }
}

// The part of Decode that runs under the error jump: no object with a
// destructor lives here, so a jump out of libjpeg leaks nothing.
bool Run(jpeg_decompress_struct& info, ErrorManager& errors, const void* data, size_t size, uint32_t* pixels,
         int width, int height, uint8_t* cmykRow)
{
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const J_COLOR_SPACE space = info.jpeg_color_space;
    const bool cmyk = space == JCS_CMYK || space == JCS_YCCK;
    if (cmyk) {
        // The library turns YCCK into CMYK; the inks become RGB here.
        info.out_color_space = JCS_CMYK;
    } else if (space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB) {
        // 0xAARRGGBB in memory on a little-endian machine, alpha set opaque.
        info.out_color_space = JCS_EXT_BGRA;
    } else {
        std::snprintf(errors.message, sizeof errors.message, "colour space %s (%d components) cannot be converted",
                      ColourSpaceName(space), info.num_components);
        return false;
    }
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != width || static_cast<int>(info.output_height) != height) {
        std::snprintf(errors.message, sizeof errors.message, "decoded size %ux%u differs from the header",
                      info.output_width, info.output_height);
        return false;
    }
    const bool inverted = info.saw_Adobe_marker != 0;
    while (info.output_scanline < info.output_height) {
        uint32_t* out = pixels + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width);
        JSAMPROW row = cmyk ? cmykRow : reinterpret_cast<JSAMPROW>(out);
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            std::snprintf(errors.message, sizeof errors.message, "no more scan lines at row %u", info.output_scanline);
            return false;
        }
        if (cmyk)
            for (int x = 0; x < width; ++x)
                out[x] = FromCmyk(cmykRow + static_cast<size_t>(x) * 4, inverted);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool JpegDecoder::Decode(const void* data, size_t size, uint32_t* pixels, int width, int height, std::string& error)
{
    static_assert(std::endian::native == std::endian::little, "JCS_EXT_BGRA gives 0xAARRGGBB on little-endian only");
    if (data == nullptr || size == 0 || pixels == nullptr || width <= 0 || height <= 0) {
        error = "empty";
        return false;
    }
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = &OnError;
    errors.pub.emit_message = &OnMessage;
    jpeg_create_decompress(&info);
    std::vector<uint8_t> cmykRow(static_cast<size_t>(width) * 4);
    const bool ok = Run(info, errors, data, size, pixels, width, height, cmykRow.data());
    jpeg_destroy_decompress(&info);
    if (!ok)
        error = errors.message;
    return ok;
}

} // namespace Platform
