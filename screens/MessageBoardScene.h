#pragma once

#include <cstdint>
#include <string>

#include "graphics/OwnedBoard.h"
#include "scenario/CalledScenes.h"
#include "scene/Scene.h"

namespace Scenes {

// A full-screen picture the script shows with a sound: faded in over 51
// frames, held for more than three seconds and until the sound has ended
// (a key or a left press cuts the hold short), faded out over 51 frames,
// then back to the scenario. The opener calls Open before the scene becomes
// current; the scene has no set-up of its own.
class MessageBoardScene : public Scene, public IMessageBoardScreen {
public:
    static constexpr uint32_t HoldMs = 3000;
    static constexpr int FadeStep = 5;

    enum Phase : int { Idle = 0, FadingIn = 1, Holding = 2, FadingOut = 3 };

    void Open(const std::string& soundName, const std::string& imageName) override;

    void Initialize() override {}
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnActivate() override;

    void OnKeyDown(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;

    int GetPhase() const { return m_phase; }
    int GetAlpha() const { return m_alpha; }
    const std::string& GetSoundName() const { return m_soundName; }
    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }

private:
    void EndHold();
    void Return();

    int m_phase = Idle;
    int m_alpha = 0;
    uint32_t m_holdStart = 0;
    std::string m_soundName;
    Drawing::OwnedBoard m_board;
    bool m_returned = false;
};

} // namespace Scenes
