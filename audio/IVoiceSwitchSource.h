#pragma once

#include <string>

namespace Audio {

// The player's per-character voice switches, as the sound manager reads them
// to decide whether a voice is heard. The preference provides them; until one
// is set, every voice plays. The manager reads them on the main thread only
// (at loads, at the lip-sync feed of every frame and when asked) and gives
// its 50 ms timer a copy, so the source needs no locking of its own.
class IVoiceSwitchSource {
public:
    virtual ~IVoiceSwitchSource() = default;
    // 1: every voice plays, whatever the switches say.
    virtual bool AllVoicesEnabled() const = 0;
    // The entry's name: a character name, several aliases joined by "&", or
    // "Other"; empty past the last entry.
    virtual std::string GetCharacterVoiceName(int index) const = 0;
    // The entry's play switch: 1 heard, 0 muted.
    virtual int GetCharacterVoicePlay(int index) const = 0;
};

} // namespace Audio
