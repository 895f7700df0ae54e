#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/Board.h"

namespace Objects {

// One entry of a character's face, eye, cheek or mouth list, as read from its
// definition file: where the part sits on the character's picture and the
// frames (rectangles on the sheet) it shows.
class BodyParts {
public:
    virtual ~BodyParts() = default;

    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<Board> frames;
};

} // namespace Objects
