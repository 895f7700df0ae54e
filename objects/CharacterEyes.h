#pragma once

#include <cstdint>

#include "objects/CharacterBodyParts.h"

namespace Objects {

// The eyes of a character: their frames are the blink, shown at random
// intervals while blinking is enabled.
class CharacterEyes : public CharacterBodyParts {
public:
    // One update of the blink: a new countdown of 15..614 updates when it ran
    // out; otherwise the frames of the current entry pass two updates each
    // during the last updates of the countdown, ending on frame 0.
    void Update() override;

    int32_t blinkEnabled = 0;
    int32_t countdown = 0;
};

} // namespace Objects
