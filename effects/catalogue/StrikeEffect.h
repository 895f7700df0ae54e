#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "effects/SpriteEffect.h"

namespace Effects {

// The blade flash and the slash: six pictures of one folder, one after the
// other with one drawn frame of overlap, the last fading out, turned by the
// argument ("右", "左" or degrees; empty is "右").
class StrikeEffect : public SpriteEffect {
public:
    struct Shape {
        std::string_view folder;
        // Picture i is prefix + "0i.png".
        std::string_view picturePrefix;
        int32_t offsetX;
        int32_t y;
        float scale;
        float rightRotation;
        float leftRotation;
    };
    // The shape's six pictures, below the texture folder.
    static std::vector<std::string> Pictures(const Shape& shape);

protected:
    void Build(const Shape& shape);
};

} // namespace Effects
