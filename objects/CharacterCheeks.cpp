/*
 * Hidden cheeks clear their change flag without drawing, so a hidden blush neither appears nor
 * keeps asking for recomposition.
 */
#include "objects/CharacterCheeks.h"

namespace Objects {

void CharacterCheeks::Compose(const PixelSurface& sheet, const PixelSurface& picture)
{
    if (cheekVisible == 0) {
        changed = 0;
        return;
    }
    CharacterBodyParts::Compose(sheet, picture);
}

} // namespace Objects
