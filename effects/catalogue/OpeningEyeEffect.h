#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// Eyes opening: an upper and a lower lid fade in, part once and nearly close
// again along a sine, rest, then slide out of the picture; 313 updates in
// all. Each lid runs on its own: a lid whose picture is missing is simply not
// shown.
class OpeningEyeEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "目を開く";
    static constexpr const char* UpperLidPath = "Effect/目を開く/mewohirakuTop.png";
    static constexpr const char* LowerLidPath = "Effect/目を開く/mewohirakuBottom.png";

    enum Phase { NotStarted = 0, FadingIn = 1, Blinking = 2, Opening = 3, Done = 4 };

    ~OpeningEyeEffect() override { OpeningEyeEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    // Without its scene it never starts and stays until cleared.
    bool IsFinished() const override { return m_finished; }
    int GetLayer() const override { return 16; }

    int32_t GetPhase() const { return m_phase; }
    Drawing::TextureBoard* GetUpperLid() const { return m_upper.Get(); }
    Drawing::TextureBoard* GetLowerLid() const { return m_lower.Get(); }

private:
    void MoveLids(int32_t upperY, int32_t lowerY);

    int32_t m_counter = 0;
    bool m_finished = false;
    int32_t m_phase = NotStarted;
    Drawing::OwnedBoard m_upper;
    Drawing::OwnedBoard m_lower;
};

} // namespace Effects
