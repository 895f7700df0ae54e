/*
 * Writes a time as twelve local-time digits, year, month, day, hour and minute; it returns false
 * when the conversion fails or the year falls outside 0 to 9999.
 */
#include "screens/SaveDate.h"

#include <cstdio>

namespace Scenes {

bool FormatSaveTime(std::time_t time, std::string& digits)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return false;
    const long long year = 1900LL + local.tm_year;
    if (year < 0 || year > 9999)
        return false;
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", static_cast<int>(year), local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    digits = text;
    return digits.size() == 12;
}

} // namespace Scenes
