#pragma once

#include <string_view>

namespace Utility {

// True when a font of that typeface is installed. The engine's own face
// aliases count: "メイリオ" exists when its Debian substitute is installed.
bool FontExists(std::string_view face);

} // namespace Utility
