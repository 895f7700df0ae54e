#pragma once

namespace Audio {

// The channel of a sound: it selects the folder of the file and the gain.
enum SoundType : int {
    Bgm = 0,
    Se = 1,
    Voice = 2,
};

constexpr int kSoundTypeCount = 3;

constexpr bool IsValidSoundType(int type)
{
    return type >= Bgm && type <= Voice;
}

} // namespace Audio
