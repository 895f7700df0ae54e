#pragma once

#include <cstdint>

namespace Utility {

// A point in whole pixels: the cursor in game coordinates, a screen position.
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// A size in whole pixels.
struct Size {
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

} // namespace Utility
