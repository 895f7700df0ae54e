#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Effects {

// One row of a sway table: the offset from the picture's base in one update.
struct ShakeOffset {
    float dx;
    float dy;
};

// The rows of a sway at one speed.
struct ShakeOffsetTable {
    const ShakeOffset* rows;
    int count;
};

// clang-format off
inline constexpr std::array<ShakeOffset, 15> kHorizontalSlow{{
    {-15, 0}, {-20, 0}, {-20, 0}, {-15, 0}, {0, 0}, {15, 0}, {20, 0}, {20, 0}, {15, 0}, {0, 0},
    {-15, 0}, {-20, 0}, {-20, 0}, {-15, 0}, {0, 0}}};
inline constexpr std::array<ShakeOffset, 11> kHorizontalFast{{
    {-8, 0}, {-10, 0}, {-8, 0}, {0, 0}, {8, 0}, {10, 0}, {8, 0}, {0, 0}, {-8, 0}, {-10, 0}, {-8, 0}}};
// Down is positive. The fast rows are not symmetric: 2, 8, 6 down, then up.
inline constexpr std::array<ShakeOffset, 15> kVirticalSlow{{
    {0, 15}, {0, 20}, {0, 20}, {0, 15}, {0, 0}, {0, -15}, {0, -20}, {0, -20}, {0, -15}, {0, 0},
    {0, 15}, {0, 20}, {0, 20}, {0, 15}, {0, 0}}};
inline constexpr std::array<ShakeOffset, 11> kVirticalFast{{
    {0, 2}, {0, 8}, {0, 6}, {0, 0}, {0, -2}, {0, -8}, {0, -6}, {0, 0}, {0, 2}, {0, 8}, {0, 6}}};
// clang-format on

// The sways of the pictures and of the whole screen, by speed (0 slow, 1 fast).
inline constexpr ShakeOffsetTable HorizontalShakeOffsets[2] = {{kHorizontalSlow.data(), 15},
                                                                {kHorizontalFast.data(), 11}};
inline constexpr ShakeOffsetTable VirticalShakeOffsets[2] = {{kVirticalSlow.data(), 15}, {kVirticalFast.data(), 11}};

// The layers the whole-screen shakes move, bottom to top: the backgrounds,
// the standing characters and the event pictures. The lower effect layer,
// the faces, the upper effects and the interface stay still.
inline constexpr std::array<std::string_view, 15> ShakeLayerNames{
    "背景下", "背景上", "立ち絵左外", "立ち絵右外", "立ち絵左", "立ち絵右", "立ち絵中左", "立ち絵中右",
    "立ち絵中", "立ち絵１", "立ち絵２", "立ち絵３", "立ち絵４", "イベント下", "イベント上"};

// The speed of a shake argument: 1 for "fast", 0 for "slow", the empty
// argument and anything else. `bad` (when given) tells whether the argument
// was text other than the two words, which the effect logs with
// ShakeSpeedComplaint and then runs slow.
int32_t ShakeSpeed(std::string_view argument, bool* bad = nullptr);
inline constexpr std::string_view ShakeSpeedComplaint = "速度はslowかfastで指定してください。";

} // namespace Effects
