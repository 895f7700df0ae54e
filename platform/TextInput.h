#pragma once

namespace Platform {

// Typed text and the input method's composition for the main window.
//
// SDL turns text input on together with its video, which lets a key press
// start an input-method composition anywhere. The engine keeps it off and
// turns it on only while a text field wants it: each field opens one use and
// closes it again; text input runs while any use is open. SDL has no call
// for the input method's own on/off state (a Windows IME could be switched
// on by the program), so opening text input is as close as we can get: the
// input method then sees our window as a text field and the player's own
// toggle decides whether it composes Japanese.
class TextInput {
public:
    // Opens one use; the first starts text input.
    static void Open();
    // Closes one use; the last stops text input. A close without an open use
    // does nothing.
    static void Close();
    // Starts or stops SDL's text input to match the open uses (the video
    // start-up calls it, as SDL starts text input by itself then).
    static void Apply();
    static int OpenCount();
    // True while SDL delivers typed text and composition events.
    static bool IsActive();
    // The rectangle of the field being edited, in window coordinates: the
    // input method opens its candidate list just below it. (A Windows IME
    // was given its composition and candidate windows separately; SDL places
    // the input method's windows from this one rectangle.)
    static void SetRect(int x, int y, int width, int height);
    // The last rectangle given, for tests; false before the first.
    static bool GetRect(int& x, int& y, int& width, int& height);
};

} // namespace Platform
