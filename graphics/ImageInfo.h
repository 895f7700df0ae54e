#pragma once

#include <string>

namespace Drawing {

// What the picture file said about itself.
struct ImageInfo {
    int width = 0;
    int height = 0;
    std::string format; // "png", "jpg", "bmp", ...
};

} // namespace Drawing
