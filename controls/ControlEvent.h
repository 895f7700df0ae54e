#pragma once

namespace Controls {

// The events controls raise; ids 0 and 4 are never raised.
enum ControlEvent : int {
    Click = 1,
    MouseEnter = 2,
    MouseLeave = 3,
    // A button with a click effect, at the click, before the effect runs;
    // Click follows when the effect ends.
    ClickStarted = 5,
    ValueChanged = 6,
};

} // namespace Controls
