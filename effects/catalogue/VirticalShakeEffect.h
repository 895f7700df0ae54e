#pragma once

#include "effects/catalogue/PictureSwayEffect.h"

namespace Effects {

// A picture of the owning scene swayed up and down through the slow or
// fast rows of VirticalShakeOffsets, then put back where it stood.
class VirticalShakeEffect : public PictureSwayEffect {
public:
    static constexpr const char* RegisteredName = "個別縦揺れ";

    VirticalShakeEffect();
};

} // namespace Effects
