#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A black gradient over the scene, darkest at the top ("上下"), bottom
// ("下上"), left ("左右"), right ("右左") or even (anything else). It fades in
// over 40 updates, holds until the script sends "薄暗く" with "off", then fades
// out over 40 updates and goes. An "off" instance does its work while it
// starts and is removed at the end of that frame.
class DimEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "薄暗く";
    static constexpr int Layer = 16;
    static constexpr int FadeUpdates = 40;
    // The overlay is a little taller than the screen.
    static constexpr int BoardWidth = 1024;
    static constexpr int BoardHeight = 578;

    enum Phase { NotStarted = 0, FadingIn = 1, Holding = 2, FadingOut = 3, Done = 4 };

    ~DimEffect() override { DimEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override { m_board.Draw(); }
    bool IsFinished() const override { return m_finished || m_phase == NotStarted; }
    // A save taken during the fade-out leaves the dimming out: its row keeps
    // no phase and would bring it back for good.
    bool IsEnding() const override { return m_phase == FadingOut || m_phase == Done; }
    int GetLayer() const override { return Layer; }

    // Starts the fade-out from full strength (also when it is fading already).
    void FadeOut();

    int32_t GetPhase() const { return m_phase; }
    int32_t GetCounter() const { return m_counter; }
    Drawing::TextureBoard* GetBoard() const { return m_board.Get(); }

private:
    void Start();
    void SwitchOff();

    int32_t m_counter = 0;
    bool m_finished = false;
    int32_t m_phase = NotStarted;
    Drawing::OwnedBoard m_board;
};

} // namespace Effects
