#pragma once

#include <cstdint>

#include "objects/CharacterBodyParts.h"

namespace Objects {

// The cheeks of a character (a blush): composed only while shown.
class CharacterCheeks : public CharacterBodyParts {
public:
    void Compose(const PixelSurface& sheet, const PixelSurface& picture) override;

    int32_t cheekVisible = 0;
};

} // namespace Objects
