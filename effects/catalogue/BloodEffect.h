#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A blood splash for four updates, then a stain that darkens, stays and
// fades; done once the stain has faded to 40.
class BloodEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "血痕";
    static constexpr const char* StainPicture = "Effect/血痕/blood1.png";
    static constexpr const char* SplashPicture = "Effect/血痕/blood2.png";
    // The count whose update ends the effect: the stain at 40 (count 131)
    // has then been drawn.
    static constexpr int32_t LastCount = 132;

    ~BloodEffect() override { BloodEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return finished != 0; }
    int GetLayer() const override { return 16; }

    // The stain's alpha once the count has reached `count`, given the alpha
    // before (most counts leave it as it was).
    static int32_t StainAlpha(int32_t count, int32_t before);

    Drawing::OwnedBoard stainBoard;
    Drawing::OwnedBoard splashBoard;
    int32_t count = 0;
    int32_t stainAlpha = 255;
    int32_t finished = 0;
};

} // namespace Effects
