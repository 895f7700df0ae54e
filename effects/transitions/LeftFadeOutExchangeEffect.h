#pragma once

#include <cstdint>

#include "effects/transitions/ExchangePartners.h"

namespace Drawing { class TextureBoard; }
namespace Objects { class BoardObject; }

namespace Effects {

// The wipe from the left: a soft front 100 pixels wide moves 100 pixels an
// update across the frozen picture, uncovering a prepared picture; after the
// End tag it moves across that picture, uncovering the new scene.
class LeftFadeOutExchangeEffect final : public ExchangeEffect {
public:
    static constexpr const char* RegisteredName = "フェード左からエフェクト";
    static constexpr const char* PictureFile = "Effect/画面転換/黒演出.png";
    static constexpr int32_t FrontWidth = 100;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override {}

    Objects::BoardObject* GetPictureObject() const { return m_pictureObject; }

    int32_t progress = 0;
    int32_t done = 0;

private:
    // One step of the wipe on the board's own copy of its texture; true once
    // the last column is transparent. A board without texture, or one that
    // cannot be locked, has nothing left to wipe.
    bool WipeStep(Drawing::TextureBoard* board);

    Objects::BoardObject* m_pictureObject = nullptr;
};

class LeftFadeOutExchangeStartEffect final : public ExchangeStartEffect<LeftFadeOutExchangeEffect> {};

class LeftFadeOutExchangeEndEffect final : public ExchangeEndEffect<LeftFadeOutExchangeEffect> {
    void Request(LeftFadeOutExchangeEffect& main) override { main.phase = 2; }
};

} // namespace Effects
