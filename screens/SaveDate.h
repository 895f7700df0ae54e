#pragma once

#include <ctime>
#include <string>

namespace Scenes {

// The twelve date digits of a save time, "%04d%02d%02d%02d%02d" of the
// local time: false for a time the calendar cannot break down or a year
// outside 0 to 9999, which would not fit twelve characters.
bool FormatSaveTime(std::time_t time, std::string& digits);

} // namespace Scenes
