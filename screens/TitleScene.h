#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "scenario/HeadReadAhead.h"
#include "scene/Scene.h"
#include "screens/ScreenMovie.h"

namespace Scenes {

// The title menu: a background movie, then the menu of the layout "Title"
// whose buttons start a new game (name entry), open the load screen, the
// settings or the extras, or ask whether to quit; each plays a random system
// voice of its kind. Creating it resets the previous run. Left alone on the
// menu for two minutes it plays the opening movie, which comes back to a new
// title.
class TitleScene : public Scene {
public:
    enum Phase { Menu = 0, Settling = 1, Intro = 2 };
    static constexpr uint32_t SettleMs = 500;
    static constexpr uint32_t IdleMs = 120000;
    static constexpr uint32_t IdlePrepareMs = 3000;
    static constexpr const char* MovieName = "Title";

    struct ButtonEntry {
        std::string scene;
        int voiceType = 0;
    };

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnKeyDown(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    void LoadSystemVoices();
    void PlaySystemVoice(int type);
    void StartBackgroundMovie();
    void OnButtonClicked(Controls::Control* control);

    int GetPhase() const { return m_phase; }
    ScreenMovie& Movie() { return m_movie; }
    const std::multimap<int, std::string>& GetSystemVoices() const { return m_voices; }

private:
    void ResetRun();
    // The system variables, once after each activation.
    void StoreSystemVariables();
    // The intro plays from the start of the open movie, the menu hidden.
    void StartIntro();
    // The intro is skipped: the menu shows and the movie stops.
    void SkipIntro();
    void UpdateMenu();

    std::map<std::string, ButtonEntry> m_buttons;
    std::multimap<int, std::string> m_voices;
    int m_phase = Menu;
    uint32_t m_phaseStart = 0;
    ScreenMovie m_movie;
    bool m_systemVariablesPending = false;
    // The idle period (its start) whose movie was opened ahead.
    std::optional<uint32_t> m_idlePreparedFor;
    // The story a new game starts, read ahead while the menu waits.
    Scenario::HeadReadAhead m_storyHead;
};

} // namespace Scenes
