#pragma once

#include <cstdint>

#include "objects/Board.h"

namespace Objects {

// One frame of an Animation: how many update frames it lasts and where it
// lies on the picture.
class AnimationParts {
public:
    virtual ~AnimationParts() = default;

    int32_t duration = 0;
    Board rect;
};

} // namespace Objects
