#pragma once

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "input/InputManager.h"
#include "objects/Object.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace Demo {

// Whether the scene is in front with no question open: the input manager
// calls every listener whatever scene is current, so the demo's parts act
// only then.
inline bool InFront(const Scenes::Scene* scene)
{
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    return scenes != nullptr && scenes->GetCurrentScene() == scene && scenes->GetDialog() == nullptr;
}

// A part of the start scene that takes the keyboard and the mouse itself,
// for its whole life, acting only while its scene is in front.
class InputShowcase : public Objects::Object, public Input::IKeyboardListener, public Input::IMouseListener {
public:
    explicit InputShowcase(Scenes::Scene* scene) : m_scene(scene)
    {
        if (auto* input = Input::InputManager::GetInstance()) {
            input->AddKeyboardListener(this);
            input->AddMouseListener(this);
        }
    }

    ~InputShowcase() override
    {
        if (auto* input = Input::InputManager::GetInstance()) {
            input->RemoveKeyboardListener(this);
            input->RemoveMouseListener(this);
        }
    }

    InputShowcase(const InputShowcase&) = delete;
    InputShowcase& operator=(const InputShowcase&) = delete;

protected:
    bool SceneInFront() const { return InFront(m_scene); }

    Scenes::Scene* m_scene;
};

} // namespace Demo
