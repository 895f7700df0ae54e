#pragma once

#include <cstdint>

#include "effects/SpriteGroupsEffect.h"

namespace Effects {

// A crow flies in from above one side of the screen ("右", the default, or
// "左", which mirrors it), beating its wings three times while it fades, and
// drops two feathers that drift down and fade. It ends by itself after 181
// updates; the position is not used.
class CrowInEffect : public SpriteGroupsEffect {
public:
    static constexpr const char* RegisteredName = "カラス出現";
    static constexpr const char* Folder = "Effect/カラス出現/";

    // One side's geometry.
    struct Side {
        int32_t startX;
        int32_t startY;
        float velocityX;
        float velocityY;
        bool mirrored;
        int32_t featherAX;
        int32_t featherBX;
    };
    static constexpr Side Right = {768, -256, -6.0f, 5.0f, false, 750, 900};
    static constexpr Side Left = {-256, -256, 6.0f, 5.0f, true, 100, 250};

    // One wing picture of the flight: crow_0<picture>.png.
    struct Wing {
        int picture;
        int32_t delay;
        int32_t duration;
    };
    // One beat, 22 updates; the flight is three of them.
    static constexpr Wing Beat[8] = {{1, 0, 4}, {2, 4, 4}, {3, 8, 1}, {4, 9, 3},
                                     {5, 12, 3}, {4, 15, 1}, {3, 16, 3}, {2, 19, 3}};
    static constexpr int Beats = 3;
    static constexpr int32_t BeatLength = 22;

    void Initialize() override;
};

} // namespace Effects
