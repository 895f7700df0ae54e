#pragma once

#include <cstdint>

namespace Objects {

// A rectangle on a texture in pixels: left and top, then width and height.
// Embedded by value in board objects, characters, animation frames, controls.
class Board {
public:
    Board() = default;
    Board(int32_t u_, int32_t v_, int32_t w_, int32_t h_) : u(u_), v(v_), w(w_), h(h_) {}
    virtual ~Board() = default;
    Board(const Board&) = default;
    Board& operator=(const Board&) = default;

    int32_t u = 0;
    int32_t v = 0;
    int32_t w = 0;
    int32_t h = 0;
};

} // namespace Objects
