#pragma once

#include <string>
#include <vector>

namespace Audio {

// A copy of the player's per-character voice switches, taken from the
// IVoiceSwitchSource on the main thread: the 50 ms sound timer decides voice
// volumes on its own thread from this copy, never from the preference.
struct VoiceSwitches {
    struct Entry {
        // A character name, several aliases joined by "&", or "Other".
        std::string name;
        // 1 heard, 0 muted.
        int play = 1;
    };

    // Every voice plays, whatever the entries say (outside the scenario).
    bool allVoices = true;
    std::vector<Entry> entries;
};

} // namespace Audio
