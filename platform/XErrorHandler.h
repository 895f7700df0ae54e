#pragma once

namespace Platform {

// Under X11 a window destroyed from outside (a window manager's kill, a
// tool closing it) turns every later call on it into an X protocol error,
// and Xlib's own handler ends the process inside that call: nothing the game
// keeps for the player would be written. This handler takes a lost window
// (BadWindow, BadDrawable) for a quit request instead, so the game leaves
// through its ordinary shutdown; any other error is told on standard error
// and the game goes on, as a failed call on Windows returns an error.
// Installed by the video start when the X11 driver runs (or is about to);
// a no-op otherwise. Called before SDL's video starts, so that the handler
// SDL puts back when its video ends (and its display closes, where a last
// error about the lost window arrives) is this one, and again after, over
// SDL's own handler, which would hand a lost window on to Xlib's exit.
void InstallXErrorHandler();

// What the handler does with one error: true when it was taken for a lost
// window, and a quit request was queued (once, however many follow).
bool HandleXError(int errorCode, int requestCode, unsigned long resourceId);
// Forgets that a quit request was queued (a new window, a test).
void ResetXErrorHandler();

} // namespace Platform
