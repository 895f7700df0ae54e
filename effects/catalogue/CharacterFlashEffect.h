#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"
#include "util/IncrementCalculator.h"

namespace Objects { class Character; }

namespace Effects {

// The first character of the layer the position names glows white: a
// silhouette of its picture rises to the peak alpha (the argument, 0..255,
// else 255) over 60 updates and falls over 10, then the effect ends.
class CharacterFlashEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "キャラ光る";
    static constexpr int Layer = 16;
    static constexpr int32_t RiseSteps = 60;
    static constexpr int32_t FallSteps = 10;

    ~CharacterFlashEffect() override { CharacterFlashEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override { board.Draw(); }
    bool IsFinished() const override { return finished != 0; }
    int GetLayer() const override { return Layer; }

    // The peak an argument asks for: one integer 0..255 (a digit required,
    // text after it ignored); -1 for anything else.
    static int32_t ReadPeak(const std::string& argument);

    Drawing::OwnedBoard board; // the silhouette, a texture of its own
    int32_t finished = 0;
    Utility::IncrementCalculator curve;
    int32_t step = 0;
    int32_t phase = 0;
    int32_t peak = 255;
    int32_t alpha = 0;

private:
    void BuildSilhouette(Objects::Character& target);
};

} // namespace Effects
