/*
 * Checks the platform image codec against SDL2_image. WritePng builds synthetic PNGs of many
 * colour types, depths and transparency modes in memory through libpng, with EncodeRows holding
 * the libpng calls. SdlPixels gives the reference ARGB words and CodecPixels gives what
 * ImageCodec::Decode puts into an A8R8G8B8 texture, and the first test compares the two pixel for
 * pixel. The other tests cover keyed grey pictures, broken input and a wrong texture size, BMP
 * handled through SDL2_image, and a SavePng round trip.
 */
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include "platform/ImageCodec.h"

namespace {

using Platform::ImageCodec;
using Platform::RasterTexture;

// One PNG to write: the raw samples come from a pattern, so every channel
// and every bit of the depth varies across the picture.
struct PngKind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced = false;
    int transparentEntries = 0; // palette: that many leading entries get tRNS alphas
    bool partialAlpha = false;  // palette: the alphas are not just 0
    bool colourKey = false;     // grey or RGB: one sample value is transparent
};

constexpr int kPictureW = 19; // odd sizes leave partial bytes at the ends of packed rows
constexpr int kPictureH = 13;

// libpng's write callback: the io pointer is the std::string given to png_set_write_fn, and each
// block of encoded output is appended to it.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Output goes to memory, so there is nothing to flush.
void Flush(png_structp) {}

// Samples per pixel for a PNG colour type; the default case gives 4, for RGBA.
int Channels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// The libpng calls alone: the function with the jump point holds no C++
// object of its own that a longjmp could leave behind.
bool EncodeRows(const PngKind& kind, png_bytep* rows, const std::vector<png_color>& palette,
                const std::vector<png_byte>& alphas, png_color_16* key, std::string& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error longjmps back here. Both structures are destroyed and false is returned, and
    // out may then hold a partly written stream.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, kPictureW, kPictureH, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette is non-empty only for palette pictures; the tRNS alphas cover that many leading
    // palette entries.
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (!alphas.empty())
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    // For grey or RGB, the key colour becomes the single transparent value in tRNS.
    if (key != nullptr)
        png_set_tRNS(png, info, nullptr, 0, key);
    png_set_rows(png, info, rows);
    // With PNG_TRANSFORM_IDENTITY the rows are written exactly as given, so they must already be
    // in PNG layout: big-endian 16-bit samples, and low depths packed from the most significant
    // bit.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Returns an empty string if libpng fails. When written is given, it receives the unpacked
// samples, row-major with channels interleaved.
std::string WritePng(const PngKind& kind, std::vector<int>* written = nullptr)
{
    const int channels = Channels(kind.colorType);
    // The largest sample value: 15 at depth 4, 65535 at depth 16.
    const int maxSample = (1 << kind.bitDepth) - 1;
    // Palette pictures use every index the depth allows, up to 256: 4 entries at depth 2 and 256
    // at depth 8. Other types get 0.
    const int paletteSize = kind.colorType == PNG_COLOR_TYPE_PALETTE ? std::min(maxSample + 1, 256) : 0;
    // Samples, one int each, before packing.
    std::vector<int> samples(static_cast<size_t>(kPictureW) * kPictureH * channels);
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x)
            for (int c = 0; c < channels; ++c) {
                // The modulus keeps each value inside the palette or the sample range. For x=1,
                // y=0, c=0 the pattern is 37, which stays 37 for grey 8 and becomes 1 for a
                // two-entry palette.
                const int v = (x * 37 + y * 101 + c * 59 + x * y * 7) % (paletteSize > 0 ? paletteSize : maxSample + 1);
                samples[(static_cast<size_t>(y) * kPictureW + x) * channels + c] = v;
            }
    // The key is pixel (0,0)'s first sample, so at least one pixel always matches it.
    const int keyValue = samples[0];
    if (written != nullptr)
        *written = samples;
    std::vector<std::vector<png_byte>> rows(kPictureH);
    for (int y = 0; y < kPictureH; ++y) {
        std::vector<png_byte>& row = rows[y];
        // Bits per row before padding. Grey 1 needs 19 bits, so 3 bytes whose last 5 bits stay
        // zero; RGB 16 needs 912 bits, so 114 bytes.
        const size_t bits = static_cast<size_t>(kPictureW) * channels * kind.bitDepth;
        row.assign((bits + 7) / 8, 0);
        for (int i = 0; i < kPictureW * channels; ++i) {
            const int v = samples[static_cast<size_t>(y) * kPictureW * channels + i];
            if (kind.bitDepth == 16) {
                row[i * 2] = static_cast<png_byte>(v >> 8);
                row[i * 2 + 1] = static_cast<png_byte>(v);
            } else if (kind.bitDepth == 8) {
                row[i] = static_cast<png_byte>(v);
            } else {
                const int bit = i * kind.bitDepth;
                // At depth 2, sample i=5 starts at bit 10, so it lands in byte 1 shifted left by
                // 8-2-2=4.
                row[bit / 8] |= static_cast<png_byte>(v << (8 - kind.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_color> palette(static_cast<size_t>(paletteSize));
    for (int i = 0; i < paletteSize; ++i)
        palette[i] = {static_cast<png_byte>(i * 53), static_cast<png_byte>(255 - i * 29), static_cast<png_byte>(i * 11)};
    std::vector<png_byte> alphas(static_cast<size_t>(kind.transparentEntries));
    for (int i = 0; i < kind.transparentEntries; ++i)
        alphas[i] = kind.partialAlpha ? static_cast<png_byte>(i * 40) : 0;
    png_color_16 key{};
    if (kind.colourKey) {
        // An RGB key takes the first three samples, the colour of pixel (0,0); a grey key takes
        // keyValue.
        const size_t c = kind.colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
        key.gray = static_cast<png_uint_16>(keyValue);
        key.red = static_cast<png_uint_16>(samples[0]);
        key.green = static_cast<png_uint_16>(c == 3 ? samples[1] : 0);
        key.blue = static_cast<png_uint_16>(c == 3 ? samples[2] : 0);
    }
    // These pointers point into rows, which must stay alive until EncodeRows returns.
    std::vector<png_bytep> pointers(kPictureH);
    for (int y = 0; y < kPictureH; ++y)
        pointers[y] = rows[y].data();
    std::string out;
    if (!EncodeRows(kind, pointers.data(), palette, alphas, kind.colourKey ? &key : nullptr, out))
        return {};
    return out;
}

// What SDL2_image and SDL's conversion make of the same bytes.
std::vector<uint32_t> SdlPixels(const std::string& bytes)
{
    // IMG_Load_RW's second argument of 1 makes it close rw. A failed load returns an empty vector.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (loaded == nullptr)
        return {};
    // Converting to ARGB8888 makes SDL's result comparable word for word with the codec's texture.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::vector<uint32_t> px(static_cast<size_t>(argb->w) * argb->h);
    // The rows are copied one by one because the surface pitch may be wider than w*4 bytes.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * argb->w,
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    SDL_FreeSurface(argb);
    return px;
}

std::vector<uint32_t> CodecPixels(const std::string& bytes, std::string* why = nullptr)
{
    // The texture is fixed at kPictureW by kPictureH, so a picture of any other size is refused.
    // On failure the vector comes back empty and why holds the reason.
    RasterTexture texture(kPictureW, kPictureH, Platform::PixelFormat::A8R8G8B8, 0, Platform::Pool::Managed, {});
    if (!ImageCodec::Decode(bytes.data(), bytes.size(), texture, why))
        return {};
    // Takes the first width×height words of Pixels() as the picture.
    return std::vector<uint32_t>(texture.Pixels(), texture.Pixels() + static_cast<size_t>(kPictureW) * kPictureH);
}

// Every kind of PNG decodes to the very pixels the SDL2_image path gave,
// which the games' pictures were drawn and checked with.
TEST(ImageCodecTest, PngGivesThePixelsOfTheSdlImagePath)
{
    // The positional fields after the depth are interlaced, transparentEntries, partialAlpha and
    // colourKey.
    const PngKind kinds[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette 2", PNG_COLOR_TYPE_PALETTE, 2},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 8, one clear entry", PNG_COLOR_TYPE_PALETTE, 8, false, 1},
        {"palette 4, graded alphas", PNG_COLOR_TYPE_PALETTE, 4, false, 6, true},
        {"palette 8 interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
        {"rgb 8 keyed", PNG_COLOR_TYPE_RGB, 8, false, 0, false, true},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string bytes = WritePng(kind);
        ASSERT_FALSE(bytes.empty());
        const std::vector<uint32_t> want = SdlPixels(bytes);
        ASSERT_EQ(want.size(), static_cast<size_t>(kPictureW) * kPictureH) << IMG_GetError();
        std::string why;
        const std::vector<uint32_t> got = CodecPixels(bytes, &why);
        ASSERT_EQ(got.size(), want.size()) << why;
        // Every mismatch is counted, but the post-increment lets only the first three produce
        // messages.
        int differing = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && differing++ < 3)
                ADD_FAILURE() << "pixel " << i % kPictureW << "," << i / kPictureW << ": " << std::hex << got[i] << " not "
                              << want[i];
        EXPECT_EQ(differing, 0);
    }
}

// A grey picture with one transparent grey: SDL2_image gave its palette no
// greys and drew it in false colours; the grey stays grey, the key clear.
TEST(ImageCodecTest, KeyedGreyPngStaysGrey)
{
    std::vector<int> samples;
    const std::string bytes = WritePng({"grey 8 keyed", PNG_COLOR_TYPE_GRAY, 8, false, 0, false, true}, &samples);
    const std::vector<uint32_t> got = CodecPixels(bytes);
    ASSERT_EQ(got.size(), samples.size());
    int clear = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        // Multiplying by 0x010101 copies the grey into R, G and B, so 0x37 becomes 0x373737. Key
        // pixels then get alpha 0 and all others alpha 0xFF.
        const uint32_t grey = static_cast<uint32_t>(samples[i]) * 0x010101u;
        const bool key = samples[i] == samples[0];
        clear += key;
        ASSERT_EQ(got[i], grey | (key ? 0u : 0xFF000000u)) << i;
    }
    // Pixel 0 is always a key pixel, and the pattern must also leave some pixels opaque, so both
    // clear and opaque pixels are checked.
    EXPECT_GT(clear, 0);
    EXPECT_LT(clear, static_cast<int>(got.size()));
}

// A broken PNG fails with libpng's reason and never reads past its bytes.
TEST(ImageCodecTest, BrokenPngFailsWithAReason)
{
    const std::string good = WritePng({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8});
    ASSERT_FALSE(good.empty());
    std::string badCrc = good;
    // The XOR changes the byte, so the chunk's CRC no longer matches its contents.
    badCrc[40] = static_cast<char>(badCrc[40] ^ 0x55); // inside the image data
    // The three cases are a stream cut at half, one cut after 40 bytes, and one with a corrupted
    // byte.
    const std::string cases[] = {good.substr(0, good.size() / 2), good.substr(0, 40), badCrc};
    for (const std::string& bytes : cases) {
        std::string why;
        EXPECT_TRUE(CodecPixels(bytes, &why).empty());
        EXPECT_FALSE(why.empty());
    }
    // A texture of another size than the header is refused before decoding.
    RasterTexture other(kPictureW + 1, kPictureH, Platform::PixelFormat::A8R8G8B8, 0, Platform::Pool::Managed, {});
    std::string why;
    EXPECT_FALSE(ImageCodec::Decode(good.data(), good.size(), other, &why));
    // The reason text is compared exactly, so changing the codec's message breaks this check.
    EXPECT_EQ(why, "the texture does not have the picture's size");
}

// Formats without a decoder of ours go through SDL2_image, opened when the
// first of them is read: a BMP gives the pixels SDL2_image itself gives.
TEST(ImageCodecTest, OtherFormatsDecodeThroughTheImageLibraryOpenedOnDemand)
{
    // x*13 reaches at most 234 and y*19 at most 228, so both fit in their colour bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kPictureW, kPictureH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x] =
                0xFF000000u | static_cast<uint32_t>(x * 13) << 16 | static_cast<uint32_t>(y * 19) << 8 | 0x5Au;
    // The pixels take 19*13*4 = 988 bytes, far below the 64 KiB buffer, which leaves room for the
    // BMP headers.
    std::vector<char> buffer(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    ASSERT_EQ(SDL_SaveBMP_RW(surface, rw, 0), 0);
    // SDL_RWtell gives the number of bytes the BMP writer produced.
    const std::string bytes(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);

    ImageCodec::Info info;
    // Probe recognises the bytes as a BMP before decoding.
    ASSERT_TRUE(ImageCodec::Probe(bytes.data(), bytes.size(), info));
    EXPECT_EQ(info.format, "bmp");
    std::string why;
    const std::vector<uint32_t> got = CodecPixels(bytes, &why);
    const std::vector<uint32_t> want = SdlPixels(bytes);
    ASSERT_EQ(got.size(), static_cast<size_t>(kPictureW) * kPictureH) << why;
    EXPECT_EQ(got, want);
}

// A PNG written by the codec reads back as the very pixels, alpha included.
TEST(ImageCodecTest, SavedPngReadsBackAsThePixels)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kPictureW) * kPictureH);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i * 0x9E3779B9u);
    const std::string path = ::testing::TempDir() + "qv_saved_picture.png";
    // The last argument is the row stride in bytes: four per pixel, with no padding.
    ASSERT_TRUE(ImageCodec::SavePng(path, pixels.data(), kPictureW, kPictureH, kPictureW * 4));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string bytes;
    char chunk[4096];
    // Reads the whole file into bytes, 4096 bytes at a time.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    std::fclose(file);
    // The file is removed before the comparison, so a failing check leaves nothing behind.
    std::remove(path.c_str());
    EXPECT_EQ(CodecPixels(bytes), pixels);
    // A folder that does not exist is a failure, not a silent loss.
    EXPECT_FALSE(ImageCodec::SavePng(::testing::TempDir() + "no/such/folder/x.png", pixels.data(), kPictureW,
                                     kPictureH, kPictureW * 4));
}

} // namespace
