#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"
#include "objects/StopMotionAnimation.h"

namespace Effects {

// An uneasy presence: five glowing sprites appear one by one low on the
// screen and drift up and to the right, starting again lower down after a
// pause once they leave the top; at random intervals a sound plays and the
// screen flashes half-transparent red for 11 frames. Never ends by itself.
class PoltergeistEffect : public Effect {
public:
    static constexpr const char* RegisteredName = "ポルターガイスト";
    static constexpr const char* FrameTable = "GlowCL00";
    static constexpr const char* SoundName = "se_03_011";
    static constexpr int SpriteCount = 5;
    // The sprite is 64 x 64 around its point.
    static constexpr int32_t HalfSize = 32;
    static constexpr int32_t FlashAlpha = 128;

    enum SpriteState { Waiting = 0, Moving = 2 };
    enum FlashState { FlashStart = 0, FlashDark = 1, FlashLit = 3 };

    ~PoltergeistEffect() override { PoltergeistEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 16; }

    const std::vector<std::unique_ptr<Objects::StopMotionAnimation>>& GetSprites() const { return m_sprites; }
    Drawing::TextureBoard* GetFlashBoard() const { return m_flash.Get(); }
    int32_t GetFlashState() const { return m_flashState; }
    int32_t GetFlashCounter() const { return m_flashCounter; }

private:
    void UpdateFlash();
    void UpdateSprite(Objects::StopMotionAnimation& sprite);

    std::vector<std::unique_ptr<Objects::StopMotionAnimation>> m_sprites;
    Drawing::OwnedBoard m_flash;
    int32_t m_flashState = FlashStart;
    int32_t m_flashCounter = 0;
};

} // namespace Effects
