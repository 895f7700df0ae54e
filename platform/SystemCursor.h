#pragma once

namespace Platform {

// The operating system's pointer. Kinds: 0 arrow, 1 hand, 2 I-beam.
class SystemCursor {
public:
    // Sets the system cursor of the kind; false when the video driver has no
    // such cursor (headless runs), which leaves the pointer as it was.
    static bool Set(int kind);
    // Shows or hides the pointer. The Windows counter of show requests is
    // gone: one call says the state, any number of times, with no balance
    // to keep.
    static void Show(bool show);
    // The pointer in window pixels; false when no window of ours has the
    // mouse focus (the pointer is outside the game).
    static bool GetWindowPosition(int& x, int& y);
    // Releases the cursors made by Set (at shutdown).
    static void FreeAll();

    // Puts the pointer at a window pixel, inside the window or outside it,
    // for GetWindowPosition to report; ClearPointerForTesting returns to the
    // real pointer. SDL's headless driver never gives a window the mouse
    // focus, so tests place the pointer here.
    static void SetPointerForTesting(bool inside, int x, int y);
    static void ClearPointerForTesting();
};

} // namespace Platform
