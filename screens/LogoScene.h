#pragma once

#include "objects/MovieBoard.h"
#include "screens/SkippableScene.h"

namespace Scenes {

// The maker's logo movie, muted, once; then the notice. A left release or
// Enter moves on at once.
class LogoScene : public SkippableScene {
public:
    static constexpr const char* MovieName = "Pavon_logo";

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;

    // Switches to "FictionScene" once; without it, to the title.
    void OpenFictionScene();
    Objects::MovieBoard& Movie() { return m_movie; }

protected:
    void Skip() override { OpenFictionScene(); }

private:
    Objects::MovieBoard m_movie;
};

} // namespace Scenes
