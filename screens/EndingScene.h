#pragma once

#include <cstdint>
#include <deque>

#include "graphics/OwnedBoard.h"
#include "scenario/CalledScenes.h"
#include "scene/Scene.h"

namespace Scenes {

// The staff roll: the end picture alone for three seconds (a left press or
// Enter starts at once), then the ending song plays once while five
// 1024-pixel strips rise from below the screen as one column, at a speed
// that brings the last strip to rest about when the song ends; four seconds
// later, or at a left press or Enter, the scenario goes on.
class EndingScene : public Scene, public IEndingScreen {
public:
    static constexpr int StripCount = 5;
    static constexpr int StripSize = 1024;
    static constexpr int ScreenHeight = 576;
    // Five strips and the part of the last one that stays on the screen.
    static constexpr float RollDistance = 5568.0f;
    static constexpr uint32_t WaitMs = 3000;
    static constexpr uint32_t RestMs = 4000;
    static constexpr int FadeStep = 5;
    static constexpr const char* SongName = "dotM20";
    // The song's length the roll keeps to when the song has none.
    static constexpr float FallbackSongMs = 60000.0f;

    enum Phase : int { WaitingForSong = 0, Rolling = 1 };

    struct Strip {
        // The strip's place in the column: strips that did not load leave no
        // gap in it.
        int number = 0;
        Drawing::OwnedBoard board;
        int active = 0;
    };

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;

    void OnKeyDown(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;

    // Strip n (0..4) from "Ending/01.png" .. "05.png", below the screen.
    void LoadStrip(int n);
    void StartSong();

    int GetPhase() const { return m_phase; }
    float GetSpeed() const { return m_speed; }
    int GetRolling() const { return m_rolling; }
    const std::deque<Strip>& GetStrips() const { return m_strips; }
    Drawing::TextureBoard* GetEndBoard() const { return m_endBoard.Get(); }
    bool HasReturned() const { return m_returned; }

private:
    void Roll(uint32_t now);
    void StartOrReturn();
    void Return();

    int m_phase = WaitingForSong;
    std::deque<Strip> m_strips;
    int m_stripsLoaded = 0;
    Drawing::OwnedBoard m_endBoard;
    int m_endAlpha = 255;
    float m_speed = 0.0f;
    int m_rolling = 1;
    uint32_t m_start = 0;
    uint32_t m_arrival = 0;
    bool m_returned = false;
};

} // namespace Scenes
