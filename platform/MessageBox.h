#pragma once

#include <string>

namespace Platform {

enum class MessageBoxIcon { Error, Warning, Information };

// True when a window can be shown: a display is named in the environment and
// SDL is not told to draw nowhere (the tests run with the dummy drivers).
bool HasDisplay();

// A modal box with one OK button, the Windows message box the engine shows
// its start-up errors in. Without a display, or when the box cannot be
// shown, the caption and text go to standard error instead, so a failure is
// never silent and a headless run never blocks on a box nobody can close.
void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxIcon icon = MessageBoxIcon::Error);

} // namespace Platform
