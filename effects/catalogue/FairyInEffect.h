#pragma once

#include <cstdint>

#include "effects/CharacterNames.h"
#include "effects/SpriteEffect.h"

namespace Effects {

// A fairy's glow blooming near a layer's default point, white ("通常", the
// default) or tinted violet when the argument names the character whose
// fairy it is.
class FairyInEffect : public SpriteEffect {
public:
    static constexpr const char* RegisteredName = "妖精出現";
    static constexpr uint32_t White = 0xFFFFFFFFu;
    // Red 180, green 100, blue 180; its alpha byte is not used.
    static constexpr uint32_t Violet = 0xCCB464B4u;
    // The character whose name turns the glow violet.
    static constexpr CharacterKey TintCharacter = CharacterKey::Heroine;
    void Initialize() override;
};

} // namespace Effects
