#pragma once

#include "effects/catalogue/LayerCopyEffect.h"

namespace Effects {

// A soft blur over a layer's pictures: copies shifted by two pixels in the
// eight directions rise to alpha 40 and hold until a "ぼかし" with "off" on
// the same layer fades them out.
class BlurEffect : public LayerCopyEffect {
public:
    static constexpr const char* RegisteredName = "ぼかし";

    void Initialize() override;
    void Update() override { UpdateBlur(); }
};

} // namespace Effects
