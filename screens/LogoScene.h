#pragma once

#include "objects/MovieBoard.h"
#include "scene/Scene.h"

namespace Scenes {

// The maker's logo movie, muted, once; then the notice. A left release or
// Enter moves on at once.
class LogoScene : public Scene {
public:
    static constexpr const char* MovieName = "Pavon_logo";

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnKeyUp(int key) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;

    // Switches to "FictionScene" once; without it, to the title.
    void OpenFictionScene();
    Objects::MovieBoard& Movie() { return m_movie; }

private:
    Objects::MovieBoard m_movie;
    bool m_done = false;
};

} // namespace Scenes
