#pragma once

#include "effects/catalogue/LayerCopyEffect.h"
#include "graphics/OwnedBoard.h"

namespace Effects {

// The blur with a dreamy haze picture over the whole screen that fades in
// and out with it. Its "off" looks on the lowest layer ("背景下") first, then
// on the layer it names.
class DreamFogExEffect : public LayerCopyEffect {
public:
    static constexpr const char* RegisteredName = "夢世界改";
    static constexpr const char* OverlayPicture = "yumesekai.png";

    ~DreamFogExEffect() override { DreamFogExEffect::Finalize(); }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    // The copies and the haze held at once, as the rise leaves them.
    void SkipRunUp() override;

    Drawing::TextureBoard* GetOverlay() const { return m_overlay.Get(); }

private:
    Drawing::OwnedBoard m_overlay;
};

} // namespace Effects
