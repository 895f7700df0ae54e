/*
 * Recognises picture files by their header bytes, decodes them into a RasterTexture as A8R8G8B8
 * and encodes 0xAARRGGBB pixels as PNG. Decode runs Probe for the header size, refuses pictures
 * over kMaxPixels with CheckSize and refuses a texture of another size. It then hands JPEG to
 * JpegDecoder, PNG to libpng row by row, and everything else to SDL2_image, which is loaded with
 * dlopen on first use. Each successful decode ends with NoteDrawn and MarkDamageAll on the
 * texture. EncodePng builds the PNG in a string, and SavePng writes that string to a file.
 */
#include "platform/ImageCodec.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

#include <csetjmp>
#include <fstream>
#include <vector>

#include <SDL.h>
#include <png.h>
#include <SDL_image.h>

#include "platform/JpegDecoder.h"

namespace Platform {
namespace {

// SDL2_image reads the formats that have no decoder here (BMP, GIF, TGA,
// WebP, TIFF and the rest). It is opened when one is first read rather than
// by the program loader: with the libraries it brings it slowed every start,
// while a game's pictures are PNG and JPEG, which never need it.
struct ImageLibrary {
    decltype(&::IMG_Load_RW) load = nullptr;
    decltype(&::IMG_LoadTGA_RW) loadTga = nullptr;
    std::string error;
};

const ImageLibrary& Images()
{
    // A function-local static, so dlopen runs once even with several threads. A failure is kept as
    // well, so later calls return the same error without trying again.
    static const ImageLibrary library = [] {
        ImageLibrary opened;
        const char* file = "libSDL2_image-2.0.so.0";
        // RTLD_NOW resolves every symbol of the library and its dependencies here, so a broken
        // install fails now rather than on the first call.
        void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            opened.error = std::string(file) + ": " + (why != nullptr ? why : "not found");
            return opened;
        }
        // Kept open for the life of the program.
        opened.load = reinterpret_cast<decltype(opened.load)>(dlsym(handle, "IMG_Load_RW"));
        opened.loadTga = reinterpret_cast<decltype(opened.loadTga)>(dlsym(handle, "IMG_LoadTGA_RW"));
        // Both are cleared unless both were found, so Decode can test only `load` before calling
        // either of them.
        if (opened.load == nullptr || opened.loadTga == nullptr) {
            opened.load = nullptr;
            opened.loadTga = nullptr;
            opened.error = std::string(file) + ": no IMG_Load_RW or IMG_LoadTGA_RW";
        }
        return opened;
    }();
    return library;
}

uint32_t Be32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Cast to signed, so a BMP height stored as a negative number comes through as negative.
int32_t Le32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24));
}

// Walks the segments after SOI (offset 2). Each segment is FF, a marker byte and a big-endian
// length that counts its own two bytes. A segment at i=2 with length 16 moves i to 20. Any byte
// other than FF where a marker should be ends the walk as unreadable.
bool ProbeJpeg(const uint8_t* d, size_t n, ImageCodec::Info& out)
{
    size_t i = 2;
    // Four bytes are needed to read the marker and its length.
    while (i + 4 <= n) {
        if (d[i] != 0xFF)
            return false;
        const uint8_t marker = d[i + 1];
        // An FF fill byte before a marker is skipped one byte at a time.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // SOI, RST0 to RST7 and TEM stand alone and have no length field.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const size_t length = Be16(d + i + 2);
        if (length < 2)
            return false;
        // C4, C8 and CC share the SOF range but are not frame headers. A frame header is
        // length(2), precision(1), height(2), width(2), so height sits at i+5 and width at i+7.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (i + 9 > n)
                return false;
            out.height = Be16(d + i + 5);
            out.width = Be16(d + i + 7);
            out.format = "jpg";
            return true;
        }
        i += 2 + length;
    }
    return false;
}

// libpng reports a fatal error by calling this, which must not return.
struct PngFailure {
    jmp_buf jump;
    char message[160];
};

// Copies libpng's text into the failure record before jumping, so the setjmp branch in DecodePng
// can report it.
[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message != nullptr ? message : "PNG error");
    longjmp(failure->jump, 1);
}

// Warnings are dropped; the decode carries on.
void PngWarning(png_structp, png_const_charp) {}

struct PngBytes {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep into, png_size_t length)
{
    auto* bytes = static_cast<PngBytes*>(png_get_io_ptr(png));
    // `at` never passes `size`, so the subtraction cannot wrap. A read past the end raises a PNG
    // error, which jumps back into DecodePng with "file cut short".
    if (length > bytes->size - bytes->at)
        png_error(png, "file cut short");
    std::memcpy(into, bytes->data + bytes->at, length);
    bytes->at += length;
}

// Straight into the texture's rows, A8R8G8B8, with no picture in between:
// palettes and grey become colour, a transparent colour (tRNS) becomes
// alpha, 16-bit channels keep their high byte and no gamma is applied, which
// gives the pixels the SDL2_image path gave. Nothing here has a destructor,
// so libpng's longjmp crosses nothing it must not.
bool DecodePng(const uint8_t* data, size_t size, RasterTexture& target, char* reason, size_t reasonSize)
{
    PngFailure failure{};
    PngBytes bytes{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
    if (png == nullptr) {
        std::snprintf(reason, reasonSize, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns zero on the first pass. Every later png_error returns here with
    // failure.message filled in. When info is null, short-circuit evaluation skips setjmp.
    if (info == nullptr || setjmp(failure.jump)) {
        std::snprintf(reason, reasonSize, "%s", info == nullptr ? "out of memory" : failure.message);
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &bytes, ReadPngBytes);
    png_read_info(png, info);
    // The texture was sized from Probe's reading of IHDR, so a different size from libpng's own
    // parse is refused before any row is written.
    if (static_cast<int>(png_get_image_width(png, info)) != target.Width() ||
        static_cast<int>(png_get_image_height(png, info)) != target.Height())
        png_error(png, "decoded size differs from the header");
    // Palette and low-bit grey are expanded and tRNS becomes an alpha channel. A filler alpha of
    // 0xFF is added only where no alpha exists. BGR order then gives bytes B, G, R, A, which is
    // the memory layout of A8R8G8B8 words on a little-endian machine.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    // An interlaced picture needs seven passes over every row. Each pass refines the rows already
    // in the texture in place. A plain picture needs one pass.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Guards the row copies: after the transforms each row must be exactly 4 bytes a pixel, or
    // png_read_row would write past the texture row.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(target.Width()) * 4)
        png_error(png, "colours cannot be converted");
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < target.Height(); ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(target.Row(y)), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

// Formats are tried in this order: PNG, JPEG, BMP, GIF, then TGA. TGA has no signature, so it is
// only guessed from its colour-map type, image type and pixel depth, and is tried last.
bool ImageCodec::Probe(const void* data, size_t size, Info& out, std::string* why)
{
    out = Info();
    std::string ignored;
    std::string& reason = why != nullptr ? *why : ignored;
    const auto* d = static_cast<const uint8_t*>(data);
    if (d == nullptr || size == 0) {
        reason = "empty file";
        return false;
    }
    // Eight signature bytes and the IHDR length come before the chunk type at 12, so width (16)
    // and height (20) need 24 bytes.
    if (size >= 24 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        const uint32_t w = Be32(d + 16);
        const uint32_t h = Be32(d + 20);
        // A size above 0x7FFFFFFF would not fit the int fields.
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
            reason = "bad size in the PNG header";
            return false;
        }
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        out.format = "png";
    } else if (size >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        if (!ProbeJpeg(d, size, out)) {
            reason = "JPEG without a readable frame header";
            return false;
        }
    } else if (size >= 26 && d[0] == 'B' && d[1] == 'M') {
        const int32_t w = Le32(d + 18);
        int32_t h = Le32(d + 22);
        // INT32_MIN has no positive counterpart, so it cannot be negated.
        if (h == INT32_MIN) {
            reason = "bad size in the BMP header";
            return false;
        }
        if (h < 0)
            h = -h; // rows stored top-down
        out.width = w;
        out.height = h;
        out.format = "bmp";
    } else if (size >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) {
        out.width = Le16(d + 6);
        out.height = Le16(d + 8);
        out.format = "gif";
    } else if (size >= 18 && d[1] <= 1 && (d[2] == 1 || d[2] == 2 || d[2] == 3 || d[2] == 9 || d[2] == 10 || d[2] == 11) &&
               (d[16] == 8 || d[16] == 15 || d[16] == 16 || d[16] == 24 || d[16] == 32)) {
        out.width = Le16(d + 12);
        out.height = Le16(d + 14);
        out.format = "tga";
    } else {
        // A PNG signature without a readable IHDR gets its own reason. Any other unknown bytes get
        // the general one.
        reason = size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0 ? "PNG header truncated"
                                                                          : "no known picture header";
        return false;
    }
    // Catches a zero size in any format and a negative BMP width, for example "bad size -5x10 in
    // the bmp header".
    if (out.width <= 0 || out.height <= 0) {
        reason = "bad size " + std::to_string(out.width) + "x" + std::to_string(out.height) + " in the " +
                 out.format + " header";
        return false;
    }
    return true;
}

std::string ImageCodec::CheckSize(const Info& info)
{
    // The product is taken in 64 bits. 8192x8192 passes exactly, while 8193x8192 is refused.
    if (static_cast<int64_t>(info.width) * info.height <= kMaxPixels)
        return {};
    return std::to_string(info.width) + "x" + std::to_string(info.height) + " is past the limit of " +
           std::to_string(kMaxPixels) + " pixels";
}

bool ImageCodec::Decode(const void* data, size_t size, RasterTexture& target, std::string* why)
{
    std::string ignored;
    std::string& reason = why != nullptr ? *why : ignored;
    Info info;
    if (!Probe(data, size, info, &reason))
        return false;
    // On success this also leaves the caller's `why` empty.
    if (reason = CheckSize(info); !reason.empty())
        return false;
    if (info.width != target.Width() || info.height != target.Height() || target.Pixels() == nullptr) {
        reason = "the texture does not have the picture's size";
        return false;
    }
    if (info.format == "jpg") {
        // Our own path: SDL2_image hands CMYK over as raw inks in the colour
        // channels.
        if (!JpegDecoder::Decode(data, size, target.Pixels(), info.width, info.height, reason))
            return false;
        target.NoteDrawn();
        target.MarkDamageAll();
        return true;
    }
    target.PrepareWholeWrite();
    if (info.format == "png") {
        char failure[200] = {};
        if (!DecodePng(static_cast<const uint8_t*>(data), size, target, failure, sizeof failure)) {
            reason = failure;
            return false;
        }
        target.NoteDrawn();
        target.MarkDamageAll();
        return true;
    }
    // SDL_RWFromConstMem takes its size as an int.
    if (size > static_cast<size_t>(INT_MAX)) {
        reason = "file too large";
        return false;
    }
    const ImageLibrary& images = Images();
    if (images.load == nullptr) {
        reason = images.error;
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    // TGA goes to its own loader because SDL2_image cannot recognise it without a signature. A
    // freesrc of 0 leaves closing `rw` to this code.
    SDL_Surface* loaded = info.format == "tga" ? images.loadTga(rw) : images.load(rw, 0);
    SDL_RWclose(rw);
    if (loaded == nullptr) {
        reason = IMG_GetError();
        return false;
    }
    // Whatever layout the loader produced is converted to ARGB8888 before copying.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    // The size is compared again because a decoder can disagree with the header Probe read.
    bool ok = argb->w == target.Width() && argb->h == target.Height();
    if (ok) {
        SDL_LockSurface(argb);
        // Rows are copied one by one because the surface pitch may be wider than width x 4.
        for (int y = 0; y < argb->h; ++y)
            std::memcpy(target.Row(y), static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                        static_cast<size_t>(argb->w) * 4);
        SDL_UnlockSurface(argb);
        target.NoteDrawn();
        target.MarkDamageAll();
    } else {
        reason = "decoded size differs from the header";
    }
    SDL_FreeSurface(argb);
    return ok;
}

// The whole PNG is encoded before the file is opened, so an encoding failure never truncates an
// existing file. The result is the stream state after close, so a failed open, write or close
// returns false.
bool ImageCodec::SavePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitchBytes)
{
    std::string encoded;
    if (!EncodePng(pixels, width, height, pitchBytes, encoded))
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    out.close();
    return static_cast<bool>(out);
}

namespace {

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the `encoded` string set in EncodePng.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Nothing is buffered outside the string, so there is nothing to flush.
void FlushNothing(png_structp) {}

} // namespace

// Width, height and pitch are all checked before allocating. A pitch shorter than one row of
// pixels is refused.
bool ImageCodec::EncodePng(const uint32_t* pixels, int width, int height, int pitchBytes, std::string& out)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels ||
        pitchBytes < width * 4)
        return false;
    // ARGB words become RGBA bytes row by row; done before libpng is
    // entered so its longjmp crosses no object with a destructor.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* source =
            reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + int64_t{y} * pitchBytes);
        uint8_t* target = rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = source[x];
            // 0xAARRGGBB becomes bytes R, G, B, A; for example 0x80FF0000 becomes FF 00 00 80.
            target[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
            target[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            target[x * 4 + 2] = static_cast<uint8_t>(p);
            target[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
        }
        rows[static_cast<size_t>(y)] = target;
    }
    std::string encoded;
    // With no error functions given, libpng reports a failure by jumping to png_jmpbuf, which
    // lands at the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &encoded, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The row pointers index `rgba`, which must outlive png_write_png.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // `out` is touched only on success.
    out = std::move(encoded);
    return true;
}

} // namespace Platform
