#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/Animation.h"
#include "objects/Board.h"
#include "objects/BodyParts.h"

namespace Objects {

// What an object definition file (".qvobj") says, one record per kind, as the
// readers take it from the file. The object of each kind is built from its
// record; a stored anchor (ax, ay) places the object at x - ax, y + ay.

struct CharacterDefinition {
    std::string name;
    // Below "Character/" in the texture folder.
    std::string sheetFile;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    // Its w and h are the character's size.
    Board body;
    std::vector<BodyParts> faces;
    std::vector<BodyParts> eyes;
    std::vector<BodyParts> cheeks;
    std::vector<BodyParts> mouths;
    std::vector<std::unique_ptr<Animation>> backAnimations;
    std::vector<std::unique_ptr<Animation>> frontAnimations;
};

struct AccessoryDefinition {
    std::string name;
    // Below "Accessory/" in the texture folder.
    std::string pictureFile;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    Board rect;
    std::vector<std::unique_ptr<Animation>> animations;
};

struct ButtonDefinition {
    std::string name;
    // Below "UI/" in the texture folder.
    std::string pictureFile;
    // Empty: no click sound.
    std::string clickSound;
    Board normal;
    Board hover;
    Board pressed;
    Board disabled;
    // Optional; the engine knows "拡大". Empty: none.
    std::string clickEffect;
    // Read and kept when the click effect was present; not used.
    std::string clickEffectExtra;
};

struct ScrollbarDefinition {
    std::string name;
    // Below "UI/" in the texture folder.
    std::string pictureFile;
    // 1 vertical, anything else horizontal.
    int32_t orientation = 0;
    int32_t travelStart = 0;
    int32_t travelEnd = 0;
    Board track;
    Board knob;
    Board knobDragged;
};

} // namespace Objects
