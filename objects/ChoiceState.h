#pragma once

namespace Objects {

// Where a choice list stands. The scenario reads the chosen index (the list's
// cursor) once the list is Finished.
enum ChoiceState : int {
    FadingIn = 0,
    Waiting = 1,
    FadingOut = 2,
    // The four-soul list's chosen-soul sequence; the plain list never enters it.
    ChosenSequence = 3,
    Finished = 4,
};

} // namespace Objects
