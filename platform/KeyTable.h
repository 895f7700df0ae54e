#pragma once

namespace Platform {

// The key code 0..255 of an SDL scancode; 0 for keys the table does not know.
int KeyCodeFromScancode(int scancode);

} // namespace Platform
