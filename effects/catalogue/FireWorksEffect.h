#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// Fireworks behind the characters: two coloured blooms, drawn additively,
// grow while they fade a little, keep growing while they fade out, rest a
// random while and are launched again at a random place with new colours
// and a bang. It runs until the script clears it.
class FireWorksEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "花火";
    static constexpr int Layer = 2;
    static constexpr const char* BloomAPath = "Effect/花火/fireworks_01.png";
    static constexpr const char* BloomBPath = "Effect/花火/fireworks_02.png";
    static constexpr int BloomSize = 512;
    static constexpr const char* SoundName = "se_04_033b";
    static constexpr uint32_t FirstColour = 0xcc9900;
    static constexpr uint32_t Colours[4] = {0xcc9900, 0x99cc00, 0xcc3300, 0x993399};

    enum BloomState { Growing = 0, Resting = 1, Fading = 2, Done = 3 };

    struct Bloom {
        Drawing::OwnedBoard board;
        int32_t x = 0;
        int32_t y = 0;
        float scale = 0.0f;
        float alpha = 255.0f;
        int32_t pause = 0;
        int32_t state = Growing;
    };

    ~FireWorksEffect() override { FireWorksEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return Layer; }

    const Bloom& GetBloom(int i) const { return i == 0 ? m_a : m_b; }

private:
    void Relaunch();
    void Bang();

    Bloom m_a;
    Bloom m_b;
};

} // namespace Effects
