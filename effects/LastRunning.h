#pragma once

#include <vector>

#include "objects/ObjectManager.h"
#include "scene/Scene.h"

namespace Effects {

// The effect an "off" request is meant for: the last effect of type T on the
// layer of the scene, walking from the end of the list, that is not `request`
// itself and that `running` accepts. A look-up by name alone would also hit
// an "off" request of the same frame or an effect already on its way out,
// and the running one would then stay for good. Null when there is none.
template <typename T, typename Running>
T* LastRunning(Scenes::Scene* scene, int layer, const Objects::Object* request, Running running)
{
    if (scene == nullptr)
        return nullptr;
    std::vector<Objects::Object*> objects;
    scene->GetObjectManager().GetLayerObjects(layer, objects);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        auto* effect = dynamic_cast<T*>(*it);
        if (effect != nullptr && effect != request && running(*effect))
            return effect;
    }
    return nullptr;
}

} // namespace Effects
