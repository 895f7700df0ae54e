#pragma once

#include "scene/Scene.h"

namespace Objects {
class ShikonSelectObject;
class Text;
} // namespace Objects

namespace Demo {

// The four-soul choice list on its own screen: four jewels, three tied to a
// soul and one to none. The chosen one is shown below and the list opens
// again a moment later. Pointer and arrow keys choose, Escape goes back.
class ShikonChoiceScene : public Scenes::Scene {
public:
    static const char* const Name; // "ShikonChoiceScene"

    void Initialize() override;
    void Update() override;
    void DrawScene() override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

private:
    void OpenList();
    void ShowResult();

    // Both live on the scene's layers, which own them.
    Objects::ShikonSelectObject* m_list = nullptr;
    Objects::Text* m_result = nullptr;
    int m_reopenIn = -1;
};

} // namespace Demo
