#pragma once

#include <memory>
#include <string_view>

#include "effects/catalogue/LayerShakesEffect.h"
#include "effects/catalogue/ShakeTables.h"

namespace Effects {

// A sway of every shaken layer of the owning scene, "slow" or "fast": one
// Sway child (a PictureSwayEffect) per layer. Without an owning scene it ends
// at once.
template <class Sway>
class LayerSwaysEffect : public LayerShakesEffect {
public:
    void Initialize() override
    {
        // The speed is read (and a bad one logged) once here; every child
        // reads the same argument quietly.
        bool bad = false;
        ShakeSpeed(GetArgument(), &bad);
        if (bad && GetOwningScene() != nullptr)
            ReportBadArgument(ShakeSpeedComplaint);
        LayerShakesEffect::Initialize();
    }

protected:
    Scenes::Scene* ShakenScene() const override { return GetOwningScene(); }
    std::unique_ptr<PictureShakeEffect> MakeChild(std::string_view) const override
    {
        auto child = std::make_unique<Sway>();
        child->name = Sway::RegisteredName;
        child->SetOwningScene(GetOwningScene());
        child->SetArgument(GetArgument());
        child->reportArgument = false;
        return child;
    }
};

} // namespace Effects
