#include "effects/catalogue/AllHorizontalShakeEffect.h"

#include "effects/catalogue/HorizontalShakeEffect.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_register(AllHorizontalShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AllHorizontalShakeEffect>);

} // namespace

void AllHorizontalShakeEffect::Initialize()
{
    // The speed is read (and a bad one logged) once here; every child reads
    // the same argument quietly.
    bool bad = false;
    ShakeSpeed(GetArgument(), &bad);
    if (bad && GetOwningScene() != nullptr)
        ReportBadArgument(ShakeSpeedComplaint);
    LayerShakesEffect::Initialize();
}

std::unique_ptr<PictureShakeEffect> AllHorizontalShakeEffect::MakeChild(std::string_view) const
{
    auto child = std::make_unique<HorizontalShakeEffect>();
    child->name = HorizontalShakeEffect::RegisteredName;
    child->SetOwningScene(GetOwningScene());
    child->SetArgument(GetArgument());
    child->reportArgument = false;
    return child;
}

} // namespace Effects
