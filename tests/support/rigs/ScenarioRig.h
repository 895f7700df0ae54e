#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ChildView.h"
#include "platform/Window.h"
#include "tests/support/TestSupport.h"

namespace Objects {
class TextBox;
}
namespace Variable {
class PlayData;
class Preference;
}
namespace Scenario {
class ScenarioConductor;
}
namespace Scenes {
class Scene;
class ScenarioScene;
class SceneManager;
}

namespace Testing {

// The play data and the preference of the game the rig started.
Variable::PlayData& Play();
Variable::Preference& Preference();

// A real scenario scene on the demo game's settings and windows, headless:
// the whole engine started in-process on a game folder that is the demo's
// with a scenario folder of the test's own, a clock the test drives (the
// sound manager on the manual clock follows it), SDL events pushed into
// SDL's queue for clicks, keys and the wheel, and the log captured from the
// start.
class ScenarioRig {
public:
    static constexpr uint32_t kFrameMs = 17;
    static constexpr uint32_t kStartTime = 1000;

    // Scenes the test registers under names, ahead of the game's.
    using SceneCreators = std::vector<std::pair<std::string, Scenes::Scene* (*)()>>;

    // A script's end goes back to the title; on the rig the scenario scene
    // stays instead (unless `scenes` names a title), so that a test can start
    // the next script on it.
    ScenarioRig() : ScenarioRig(SceneCreators{}) {}
    explicit ScenarioRig(const SceneCreators& scenes) : ScenarioRig(scenes, true) {}
    ~ScenarioRig();
    ScenarioRig(const ScenarioRig&) = delete;
    ScenarioRig& operator=(const ScenarioRig&) = delete;

    bool Ok() const { return m_ok; }

    // Stores the lines (UTF-8) in code page 932 as "<name>.qv", as a game does.
    void WriteScript(const std::string& name, const std::vector<std::string>& lines) const;
    // A script of `pages` pages, each one line "<textboxtype><t_say text=...><t_pb>"
    // after the first line's prefix.
    void WritePages(const std::string& name, int pages, const std::string& text = "あい",
                    const std::string& firstPrefix = "") const;
    // Stores the bytes as they are.
    void WriteRawScript(const std::string& name, const std::string& bytes) const;
    std::filesystem::path ScenarioFolder() const;

    void Start(const std::string& name);
    // Frames of the engine: the clock steps, the events are read, input,
    // update and the sound manager's pump run. Draw also draws each frame.
    void Frame(int count = 1);
    void DrawFrame();
    // Frames until the condition holds or `limit` frames ran; true when it held.
    template <class Condition> bool FrameUntil(Condition condition, int limit = 2000)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }
    // Time passes without a frame.
    void Advance(uint32_t ms);
    // Stops the engine through its shutdown now, so that a test can read
    // what it stored (the save folder lives as long as the rig).
    void ShutDown();
    // The fastest message speed (a letter every 20 ms), for pages that must
    // reveal within a few frames.
    static int FastLetters() { return 1; }
    static void SetNow(uint32_t now);
    static uint32_t Now();

    // Input as the system delivers it: pushed into SDL's queue, read by the
    // next frame. The input manager reports a press and its release in two
    // frames, so a click reaches a wait in the second frame after it.
    void Click(int x = 512, int y = 200, uint8_t button = SDL_BUTTON_LEFT);
    void Press(SDL_Scancode code);
    void Wheel(int notches);

    Scenario::ScenarioConductor& Conductor() const;
    Scenes::ScenarioScene& Scene() const { return *m_scene; }
    // The current window, shown from the start.
    Objects::TextBox* Box() const;
    Scenes::SceneManager& Manager() const { return *m_manager; }
    // Every element the executor handed to a command or found none for, as
    // "name@line", in order.
    const std::vector<std::string>& Dispatched() const { return m_dispatched; }

    LogCapture log;

protected:
    // With `keepSceneAtScriptEnd` false the game's own title follows a script's
    // end, as in the game (the screens' tests). `game` is the built game the
    // rig's folder links (the demo's when empty); with a `saveHome` the
    // player's data lives there, so that a second rig on it sees what the
    // first one stored.
    ScenarioRig(const SceneCreators& scenes, bool keepSceneAtScriptEnd,
                const std::filesystem::path& game = std::filesystem::path(),
                const std::filesystem::path& saveHome = std::filesystem::path());

private:
    void BuildGameFolder(const std::filesystem::path& demo);

    bool m_ok = false;
    DataHome m_home;
    TempDir m_game;
    Platform::VideoSystem m_video;
    Platform::Window m_window;
    CChildView m_view;
    Scenes::SceneManager* m_manager = nullptr;
    Scenes::ScenarioScene* m_scene = nullptr;
    std::vector<std::string> m_dispatched;
    // Made here while the start-up does not make one.
    std::unique_ptr<Variable::PlayData> m_playData;
};

// What a player does in a frame of a playthrough: a click at every wait
// and in every called scene (which skips a movie, ends a message board's
// hold and hurries the staff roll), and the first item of every choice, by
// the keys (the four-soul list starts with no box under the cursor).
void PlayerTurn(ScenarioRig& rig);

} // namespace Testing
