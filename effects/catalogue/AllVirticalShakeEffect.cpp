#include "effects/catalogue/AllVirticalShakeEffect.h"

#include "effects/catalogue/VirticalShakeEffect.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_register(AllVirticalShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AllVirticalShakeEffect>);

} // namespace

void AllVirticalShakeEffect::Initialize()
{
    // The speed is read (and a bad one logged) once here; every child reads
    // the same argument quietly.
    bool bad = false;
    ShakeSpeed(GetArgument(), &bad);
    if (bad && GetOwningScene() != nullptr)
        ReportBadArgument(ShakeSpeedComplaint);
    LayerShakesEffect::Initialize();
}

std::unique_ptr<PictureShakeEffect> AllVirticalShakeEffect::MakeChild(std::string_view) const
{
    auto child = std::make_unique<VirticalShakeEffect>();
    child->name = VirticalShakeEffect::RegisteredName;
    child->SetOwningScene(GetOwningScene());
    child->SetArgument(GetArgument());
    child->reportArgument = false;
    return child;
}

} // namespace Effects
