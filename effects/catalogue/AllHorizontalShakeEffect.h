#pragma once

#include "effects/catalogue/LayerShakesEffect.h"

namespace Effects {

// "個別横揺れ" on every shaken layer of the owning scene: the whole screen
// sways sideways, "slow" or "fast". Without an owning scene it ends at once.
class AllHorizontalShakeEffect : public LayerShakesEffect {
public:
    static constexpr const char* RegisteredName = "横揺れ";

    void Initialize() override;

protected:
    Scenes::Scene* ShakenScene() const override { return GetOwningScene(); }
    std::unique_ptr<PictureShakeEffect> MakeChild(std::string_view layerName) const override;
};

} // namespace Effects
