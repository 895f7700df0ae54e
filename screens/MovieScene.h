#pragma once

#include <string>

#include "scenario/CalledScenes.h"
#include "screens/SkippableScene.h"
#include "screens/ScreenMovie.h"

namespace Scenes {

// Plays one movie full screen and, at its end or when skipped (a left
// release or Enter), switches to the next scene named, or returns to the
// scene that called it. The opener sets the names before the next frame.
class MovieScene : public SkippableScene, public IMovieScreen {
public:
    static constexpr int Volume = -1200;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;

    void SetMovieName(const std::string& name) override { m_movieName = name; }
    const std::string& GetMovieName() const { return m_movieName; }
    void SetNextSceneName(const std::string& name) override { m_nextSceneName = name; }
    const std::string& GetNextSceneName() const { return m_nextSceneName; }
    // Leaves once: to the next scene, else back to the caller, else to a new title.
    void Finish();
    bool IsFinished() const { return HasHandedOver(); }

    ScreenMovie& Movie() { return m_movie; }

protected:
    void Skip() override { Finish(); }

private:
    void MarkSeen() const;

    std::string m_movieName;
    std::string m_nextSceneName;
    ScreenMovie m_movie;
};

} // namespace Scenes
