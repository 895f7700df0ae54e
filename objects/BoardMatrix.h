#pragma once

#include <glm/mat4x4.hpp>

#include "graphics/MatrixMath.h"

namespace Objects {

// Objects compose transforms with glm (column vectors); boards draw with the
// device's row-vector matrices. The transpose of a column-vector matrix is
// its row-vector twin, and glm stores columns where the device stores rows,
// so the sixteen floats carry over in order.
inline Drawing::Matrix ToBoardMatrix(const glm::mat4& m)
{
    Drawing::Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m[r][c];
    return out;
}

} // namespace Objects
