#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/RasterTexture.h"

namespace Platform {

// Picture files: PNG read with libpng straight into the texture, JPEG with
// our own decoder, the other formats with SDL2_image; written as PNG.
class ImageCodec {
public:
    struct Info {
        int width = 0;
        int height = 0;
        std::string format; // "png", "jpg", "bmp", "gif", "tga", ...
    };

    // Reads the size from the file's header without decoding it. False for
    // bytes that are no picture we can read, with the reason in `why`.
    static bool Probe(const void* data, size_t size, Info& out, std::string* why = nullptr);
    // Decodes into the texture, which must have the picture's size; the
    // pixels become A8R8G8B8. False for a corrupt or truncated picture, one
    // past kMaxPixels or one whose colours cannot be converted, with the
    // decoder's reason in `why`.
    static bool Decode(const void* data, size_t size, RasterTexture& target, std::string* why = nullptr);
    // The reason a picture of this size is refused; empty when it is accepted.
    static std::string CheckSize(const Info& info);
    // Writes 32-bit pixels (0xAARRGGBB) as a PNG file with alpha.
    static bool SavePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitchBytes);
    // The same PNG, encoded into bytes in memory (no file anywhere). False
    // for an empty picture or when the encoder fails.
    static bool EncodePng(const uint32_t* pixels, int width, int height, int pitchBytes, std::string& out);
    // The largest picture accepted, in pixels, checked before any allocation.
    static constexpr int64_t kMaxPixels = int64_t{8192} * 8192;
};

} // namespace Platform
