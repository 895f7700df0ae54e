#pragma once

#include <cstdint>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// One falling streak of the rain effects.
struct RainDrop {
    Drawing::OwnedBoard board;
    int32_t x = 0; // centre point
    int32_t y = 0;
    float vx = 0.0f;
    float vy = 0.0f;
    int32_t wait = 0;
    int32_t state = 0; // 0 falling, 1 resting
};

// Shared by the rain effects: the streaks, their look and their drawing.
class RainBase : public Effect {
public:
    static constexpr int Layer = 16;
    static constexpr const char* StraightPath = "Effect/雨/rain02.png";
    static constexpr const char* SlantedPath = "Effect/雨/rain03.png";

    void Finalize() override;
    void Draw() override;
    int GetLayer() const override { return Layer; }

    const std::vector<RainDrop>& GetDrops() const { return m_drops; }
    int32_t GetMode() const { return m_mode; }

protected:
    // Appends a drop showing the mode's picture at (x, y).
    RainDrop& AddDrop(int32_t x, int32_t y, float vx);

    int32_t m_mode = 1;
    std::vector<RainDrop> m_drops;
};

// Rain in front of the characters until the script clears it: 300 streaks,
// straight, or slanting left with "斜め".
class RainEffect : public RainBase {
public:
    static constexpr const char* RegisteredName = "雨";
    static constexpr int DropCount = 300;

    ~RainEffect() override { RainBase::Finalize(); }
    void Initialize() override;
    void Update() override;
    bool IsFinished() const override { return false; }
};

// The first drops of a shower: three streaks for the time the argument gives
// in milliseconds ("1000" by default), at 60 updates a second.
class RainStartEffect : public RainBase {
public:
    static constexpr const char* RegisteredName = "雨ふりはじめ";
    static constexpr int DropCount = 3;
    static constexpr int RestUpdates = 60;

    ~RainStartEffect() override { RainBase::Finalize(); }
    void Initialize() override;
    void Update() override;
    bool IsFinished() const override { return m_finished == 3; }

    int32_t GetRemaining() const { return m_remaining; }

    // Updates for a time in milliseconds: trunc(ms * 60 / 1000), within int.
    static int32_t UpdatesFor(int32_t milliseconds);

private:
    int32_t m_remaining = 0;
    int32_t m_finished = 0;
};

} // namespace Effects
