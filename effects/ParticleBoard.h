#pragma once

#include <cstdint>

#include "graphics/TextureBoard.h"
#include "objects/StopMotionAnimation.h"

namespace Effects {

// Writes to the board of an animation an effect drives as a particle; each
// does nothing while the animation has no board (its table or sheet did not
// load), so the particle keeps moving unseen.
inline void PlaceParticleBoard(const Objects::StopMotionAnimation& particle, int32_t x, int32_t y)
{
    if (Drawing::TextureBoard* board = particle.GetBoard()) {
        board->x = x;
        board->y = y;
    }
}

// The low 8 bits become the quad's alpha.
inline void SetParticleBoardAlpha(const Objects::StopMotionAnimation& particle, int32_t alpha)
{
    Drawing::TextureBoard* board = particle.GetBoard();
    if (board != nullptr && board->quad)
        board->quad->alpha = static_cast<uint8_t>(alpha);
}

} // namespace Effects
