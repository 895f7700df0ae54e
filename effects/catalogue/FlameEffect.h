#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"
#include "objects/ObjectManager.h"

namespace Effects {

// A low fire over the layer the position names: it fades in, burns with two
// scrolling flame pictures and a pulsing glow, and fades out after a later
// "下火" with "off" on the same layer.
class FlameEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "下火";
    static constexpr int32_t PictureWidth = 1040;
    static constexpr int32_t PictureHeight = 614;

    enum State { Idle = 0, FadingIn = 1, Burning = 2, FadingOut = 3, Done = 4 };

    ~FlameEffect() override { FlameEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return state == Idle || finished != 0; }
    // A save during the fade-out leaves the fire out.
    bool IsEnding() const override { return state == FadingOut || state == Done; }
    int GetLayer() const override { return layer; }

    // Starts the fade-out from 250.
    void FadeOut();

    uint8_t finished = 0;
    int64_t counter = 0;
    int32_t layer = Objects::ObjectManager::NoLayer;
    int32_t state = Idle;
    Drawing::OwnedBoard board1; // "sitabi.png", scrolling
    Drawing::OwnedBoard board2; // "sitabi.png" again, pulsing
    Drawing::OwnedBoard board3; // "hinokosita.png", scrolling the other way

private:
    void SetAlphas(int32_t alpha) const;
};

} // namespace Effects
