#pragma once

#include <cstdint>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// One band of mist: drawn at double size, drifting right and wrapping.
struct FogLayer {
    Drawing::OwnedBoard board;
    int32_t x = 0; // top-left corner before scaling
    int32_t y = 0;
    float speed = 0.0f; // moves trunc(speed) + 1 pixels an update
};

// Ten bands of mist drifting over the background, below the characters.
class FogBase : public Effect {
public:
    static constexpr int Layer = 2;
    static constexpr int LayerCount = 10;
    static constexpr int32_t RowHeights[5] = {-288, 0, 72, 144, 288};

    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetLayer() const override { return Layer; }

    const std::vector<FogLayer>& GetLayers() const { return m_layers; }

protected:
    struct Look {
        const char* path;
        int width;
        int height;
        float slowest; // speed is slowest + r(2)
        bool oneRow;   // every band at y 400
    };
    void Start(const Look& look);
    void Drift();

    std::vector<FogLayer> m_layers;
};

// Dark mist: a half-dark veil under the bands.
class FogEffect : public FogBase {
public:
    static constexpr const char* RegisteredName = "黒い霧";
    static constexpr const char* PicturePath = "Effect/黒い霧/fog_s.png";

    ~FogEffect() override { FogEffect::Finalize(); }
    void Initialize() override;
    void Finalize() override;
    void Draw() override;
    bool IsFinished() const override { return false; }

private:
    Drawing::OwnedBoard m_veil;
};

// Pale dream mist, slower than the others.
class DreamFogEffect : public FogBase {
public:
    static constexpr const char* RegisteredName = "夢世界";
    static constexpr const char* PicturePath = "Effect/夢世界/fog_w_s.png";

    ~DreamFogEffect() override { FogBase::Finalize(); }
    void Initialize() override;
    bool IsFinished() const override { return false; }
};

// Sand blowing low over the ground. "off" fades out the last one running
// and goes at once.
class SandFogEffect : public FogBase {
public:
    static constexpr const char* RegisteredName = "砂煙";
    static constexpr const char* PicturePath = "Effect/砂煙/sand_s.png";
    static constexpr int FadeStep = 5;

    ~SandFogEffect() override { FogBase::Finalize(); }
    void Initialize() override;
    void Update() override;
    bool IsFinished() const override { return m_finished != 0; }
    // A save taken during the fade leaves the mist out: its row keeps no
    // phase and would bring it back for good.
    bool IsEnding() const override { return m_fading != 0; }

    bool IsFading() const { return m_fading != 0; }
    int32_t GetAlpha() const { return m_alpha; }

private:
    void SwitchOff();

    int32_t m_finished = 0;
    int32_t m_fading = 0;
    int32_t m_alpha = 255;
};

} // namespace Effects
