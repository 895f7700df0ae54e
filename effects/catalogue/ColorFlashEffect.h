#pragma once

#include <cstdint>
#include <string_view>

#include "effects/catalogue/FlashEffect.h"

namespace Effects {

// The whole screen flashes in a colour named by the argument (a Japanese
// colour name or six hexadecimal digits), over everything, the message
// window included: 80, 160, 240, 255, 175, 95, 15, 0.
class ColorFlashEffect : public FlashEffect {
public:
    static constexpr const char* RegisteredName = "画面色フラッシュ";
    static constexpr int32_t Step = 80;

    struct ColorName {
        const char* name;
        uint32_t colour;
    };
    static constexpr ColorName ColorNameTable[8] = {
        {"赤", 0xFFFF0000u}, {"緑", 0xFF00FF00u}, {"青", 0xFF0000FFu}, {"黄", 0xFFFFFF00u},
        {"紫", 0xFFFF00FFu}, {"水", 0xFF00FFFFu}, {"黒", 0xFF000000u}, {"白", 0xFFFFFFFFu},
    };

    ColorFlashEffect() : FlashEffect(Step) {}

    void Initialize() override;
    int GetLayer() const override { return 24; }

    // The colour of a text: empty gives white; six ASCII characters are
    // hexadecimal digits (what "%x" reads of them, opaque); any other text is
    // looked up by name; no name gives white. `valid` (when given) says
    // whether the text was empty, six hexadecimal digits or a name.
    static uint32_t ParseColor(std::string_view text, bool* valid = nullptr);

protected:
    // Makes the game-size board in the colour, at alpha 0.
    void MakeBoard(uint32_t colour);
};

} // namespace Effects
