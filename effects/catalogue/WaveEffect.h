#pragma once

#include <cstdint>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"
#include "objects/ObjectRef.h"

namespace Objects {
class BoardObject;
}

namespace Effects {

// A heat haze over one layer: every board picture of the layer the position
// names is cut into 5-pixel strips over its own texture, which fade in over
// it and sway sideways on a sine running down from the top; once every strip
// is opaque the last picture is hidden. "off" shows it again and fades the
// strips out; the effect ends when they are all transparent.
class WaveEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "画面揺らぎ";
    static constexpr int Layer = 1;
    static constexpr int StripHeight = 5;
    static constexpr int32_t StartAlpha = 1;
    static constexpr int32_t AlphaStep = 5;
    static constexpr int32_t FadeOutFloor = 10;

    struct Strip {
        Drawing::OwnedBoard board;
        int64_t phase = 0;
        // The point the strip sways about: the picture's drawn point plus its
        // row.
        int32_t x = 0;
        int32_t y = 0;
    };

    ~WaveEffect() override { WaveEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override;
    bool IsEnding() const override { return m_stopping; }
    int GetLayer() const override { return Layer; }

    // trunc(25 sin(phase / 30)), the quotient and the sine in single precision.
    static int32_t Sway(int64_t phase);

    const std::vector<Strip>& GetStrips() const { return m_strips; }
    // The picture hidden once the strips are opaque; null when none or gone.
    Objects::BoardObject* GetTarget() const;
    bool IsStopping() const { return m_stopping; }

private:
    void Cut(Objects::BoardObject& picture);
    void Wave();
    void FadeOut();

    std::vector<Strip> m_strips;
    Objects::ObjectRef<Objects::BoardObject> m_target;
    bool m_stopping = false;
    // This wave hid the target, so it shows it again when cleared.
    bool m_hidTarget = false;
};

} // namespace Effects
