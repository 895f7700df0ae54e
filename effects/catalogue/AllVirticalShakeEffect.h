#pragma once

#include "effects/catalogue/LayerShakesEffect.h"

namespace Effects {

// "個別縦揺れ" on every shaken layer of the owning scene: the whole screen
// sways up and down, "slow" or "fast". Without an owning scene it ends at once.
class AllVirticalShakeEffect : public LayerShakesEffect {
public:
    static constexpr const char* RegisteredName = "縦揺れ";

    void Initialize() override;

protected:
    Scenes::Scene* ShakenScene() const override { return GetOwningScene(); }
    std::unique_ptr<PictureShakeEffect> MakeChild(std::string_view layerName) const override;
};

} // namespace Effects
