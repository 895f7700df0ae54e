#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "effects/catalogue/ParticleFlockEffect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// A character's banner slides in from the right at the height the position
// names ("上", "中", "下"), holds and fades, while ten sparkles rise from it
// one after another, with a chime; done when the banner has faded (112
// updates). The argument names the character.
class CharaUpIconEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "キャラ上昇アイコン";
    static constexpr const char* Animation = "LoveUp01";
    static constexpr int ParticleCount = 10;
    // The banner is 196 x 80 about its centre.
    static constexpr int BannerWidth = 196;
    static constexpr int BannerHeight = 80;
    static constexpr int32_t HalfWidth = 98;
    static constexpr int32_t HalfHeight = 40;
    static constexpr float UnknownHeight = 64.0f;

    enum ParticleState { Rising = 1, Waiting = 2, Gone = 4 };
    enum BannerState { Sliding = 0, Holding = 2, Fading = 3, BannerGone = 4 };

    struct HeightRow {
        const char* word;
        float y;
    };
    static constexpr HeightRow CharaUpIconHeights[3] = {{"上", 180.0f}, {"中", 244.0f}, {"下", 308.0f}};
    static constexpr int IconCount = 9;

    struct Banner {
        Drawing::OwnedBoard board;
        int32_t x = 0;
        int32_t y = 0;
        float vx = -4.0f;
        float vy = 0.0f;
        float rotation = 0.0f;
        float scale = 1.0f;
        float alpha = 255.0f;
        int32_t hold = 60;
        int32_t state = Sliding;
    };

    ~CharaUpIconEffect() override { CharaUpIconEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return !banner || banner->state == BannerGone; }

    // The icon of a character: row k of the table pairs the k-th of the
    // game's character names with "CharaUpIcon_0k.png"; empty for a name in
    // no row.
    static std::string IconFor(const std::string& name);

    std::unique_ptr<Banner> banner;

private:
    void UpdateBanner();
};

} // namespace Effects
