#include "effects/catalogue/AllShakeEffect.h"

#include "effects/catalogue/ShakeEffect.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerAllShake(AllShakeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AllShakeEffect>);

} // namespace

Scenes::Scene* AllShakeEffect::ShakenScene() const
{
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    return scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
}

std::unique_ptr<PictureShakeEffect> AllShakeEffect::MakeChild(std::string_view) const
{
    // Its position only: it works on the current scene, as its parent does.
    auto child = std::make_unique<ShakeEffect>();
    child->name = ShakeEffect::RegisteredName;
    return child;
}

} // namespace Effects
