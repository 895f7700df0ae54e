#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A peephole over the scene, shown until a later "覗き" with "off" makes it
// fade out (26 updates, widening about its centre); then it goes. The "off"
// request itself holds no picture and goes at the end of its frame.
class PeepingEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "覗き";
    static constexpr int Layer = 16;

    ~PeepingEffect() override { PeepingEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override { board.Draw(); }
    bool IsFinished() const override;
    // A save during the fade leaves the peephole out.
    bool IsEnding() const override { return fading != 0; }
    int GetLayer() const override { return Layer; }

    Drawing::OwnedBoard board;
    uint8_t fading = 0;

private:
    void SwitchOff() const;
};

} // namespace Effects
