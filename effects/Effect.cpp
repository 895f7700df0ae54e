#include "effects/Effect.h"

#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "objects/ObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace Effects {
namespace {

Objects::ObjectManager* CurrentObjects()
{
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    Scenes::Scene* scene = scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
    return scene != nullptr ? &scene->GetObjectManager() : nullptr;
}

} // namespace

Effect::~Effect()
{
    // Finalize of the derived class has run (or never will: its part of the
    // object is gone); what the base placed goes now at the latest.
    Effect::Finalize();
    if (EffectManager* manager = EffectManager::GetInstance()) {
        if (manager->GetCurrentExchangeEffect() == this)
            manager->SetCurrentExchangeEffect(nullptr);
    }
}

void Effect::Finalize()
{
    // Taken out of the list first: an owned object's Finalize that reaches
    // back into its effect finds nothing left to release.
    std::vector<Objects::Object*> owned;
    owned.swap(m_owned);
    for (Objects::Object* object : owned) {
        object->Finalize();
        delete object; // unlinks itself from any layer
    }
}

bool Effect::AddToLayer(Effect* effect)
{
    if (effect == nullptr)
        return false;
    const int layer = effect->GetLayer();
    Objects::ObjectManager* objects = CurrentObjects();
    if (objects == nullptr || layer < 0 || layer >= Objects::ObjectManager::NoLayer) {
        // Placed nowhere it could never be updated, drawn or removed, and
        // would hold its boards and sounds for the rest of the run.
        if (EffectManager* manager = EffectManager::GetInstance()) {
            manager->RemoveEffect(effect);
        } else {
            effect->Finalize();
            delete effect;
        }
        return false;
    }
    objects->Add(effect, layer);
    return true;
}

void Effect::ReportBadArgument(std::string_view complaint) const
{
    std::string line = name;
    line += "：";
    line += complaint;
    Debug::DebugManager::Log(line);
}

void Effect::PlaceOwned(Objects::Object* object, int layer)
{
    if (object == nullptr)
        return;
    m_owned.push_back(object);
    // Before the effect is placed its objects go where it will go: its own
    // scene (a transition restored while another scene is current), else the
    // current one.
    Objects::ObjectManager* objects = GetManager();
    if (objects == nullptr && m_owningScene != nullptr)
        objects = &m_owningScene->GetObjectManager();
    if (objects == nullptr)
        objects = CurrentObjects();
    if (objects != nullptr)
        objects->Add(object, layer, this);
}

} // namespace Effects
