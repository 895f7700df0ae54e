#pragma once

#include <string>

#include "platform/MessageBoxView.h"

namespace Platform {

// True when a window can be shown: a display is named in the environment and
// SDL is not told to draw nowhere (the tests run with the dummy drivers).
bool HasDisplay();

// A modal box with one OK button, the Windows message box the engine shows
// its start-up errors in, drawn by the engine itself (MessageBoxView) in a
// window of this process: no helper process is left holding the game's
// files or its single-instance lock, and the box goes when the process does.
// It closes with its button, Enter, Escape, its close box, or a quit request
// (a signal, the session ending), which is passed on to the game. The
// caption and text always go to standard error as well, so a failure is
// never silent: without a display, or when the box cannot be shown, that is
// all, and a headless run never blocks on a box nobody can close.
void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxIcon icon = MessageBoxIcon::Error);

} // namespace Platform
