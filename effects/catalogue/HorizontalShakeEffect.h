#pragma once

#include "effects/catalogue/PictureSwayEffect.h"

namespace Effects {

// A picture of the owning scene swayed sideways through the slow or fast
// rows of HorizontalShakeOffsets; a background or event picture ends at
// (0, 0), anything else where it stood.
class HorizontalShakeEffect : public PictureSwayEffect {
public:
    static constexpr const char* RegisteredName = "個別横揺れ";

    HorizontalShakeEffect();
};

} // namespace Effects
