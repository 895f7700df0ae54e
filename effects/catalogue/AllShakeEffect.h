#pragma once

#include "effects/catalogue/LayerShakesEffect.h"

namespace Effects {

// "キャラ振動" on every shaken layer of the current scene: the whole screen
// jolts sideways, dying down over 30 moves.
class AllShakeEffect : public LayerShakesEffect {
public:
    static constexpr const char* RegisteredName = "画面振動";

protected:
    Scenes::Scene* ShakenScene() const override;
    std::unique_ptr<PictureShakeEffect> MakeChild(std::string_view layerName) const override;
};

} // namespace Effects
