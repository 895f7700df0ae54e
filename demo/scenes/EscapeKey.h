#pragma once

#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "scene/Scene.h"

namespace Demo {

// Escape on the demo's inner screens: back to the scene that called this
// one, or the quit question when it was started on its own. Input stops for
// the rest of the frame so one key press does not act twice.
inline void EscapeGoesBack(Scenes::Scene& scene, int key)
{
    Input::InputManager* input = Input::InputManager::GetInstance();
    if (input == nullptr || input->inputAvailable == 0 || key != Input::DIK_ESCAPE)
        return;
    input->inputAvailable = 0;
    if (scene.GetParent() != nullptr)
        scene.Back(nullptr);
    else
        scene.AskQuitGame(nullptr);
}

} // namespace Demo
