/*
 * Drives the whole-screen shakes. Initialize makes, positions and initialises one child for each
 * shaken layer that holds any object. Update advances every child, then finalizes and drops each
 * child that reports finished. Finalize finalizes whatever children remain. With no scene to
 * shake, no child is made and the effect is finished at once.
 */
#include "effects/catalogue/LayerShakesEffect.h"

#include "effects/catalogue/ShakeTables.h"
#include "objects/ObjectManager.h"
#include "scene/Scene.h"

namespace Effects {

void LayerShakesEffect::Initialize()
{
    Scenes::Scene* scene = ShakenScene();
    if (scene == nullptr)
        return;
    std::vector<Objects::Object*> objects;
    for (const std::string_view layerName : ShakeLayerNames) {
        objects.clear();
        scene->GetObjectManager().GetLayerObjects(Objects::ObjectManager::LayerIndex(layerName), objects);
        // Any object counts, an effect too: a layer without a picture to
        // move gets a child that ends at its first check.
        if (objects.empty())
            continue;
        std::unique_ptr<PictureShakeEffect> child = MakeChild(layerName);
        child->SetPosition(std::string(layerName));
        child->Initialize();
        m_children.push_back(std::move(child));
    }
}

void LayerShakesEffect::Update()
{
    for (auto it = m_children.begin(); it != m_children.end();) {
        PictureShakeEffect& child = **it;
        child.Update();
        if (child.IsFinished()) {
            child.Finalize();
            it = m_children.erase(it);
        } else {
            ++it;
        }
    }
}

void LayerShakesEffect::Finalize()
{
    std::vector<std::unique_ptr<PictureShakeEffect>> children;
    // Swapping first empties m_children before any child is finalized. RestPicture and IsFinished
    // called meanwhile see no children, and the destructor's second call finalizes nothing.
    children.swap(m_children);
    for (const std::unique_ptr<PictureShakeEffect>& child : children)
        child->Finalize();
    children.clear();
    Effect::Finalize();
}

} // namespace Effects
