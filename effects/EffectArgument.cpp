/*
 * Small readers for effect arguments: picking a word from a list, checking for a leading number,
 * and turning degrees into radians.
 */
#include "effects/EffectArgument.h"

#include "util/StringUtility.h"

namespace Effects {

int MatchWord(std::string_view argument, std::initializer_list<std::string_view> words)
{
    // An empty argument picks the first word; -1 comes back only when the list is empty too.
    if (argument.empty())
        return words.size() > 0 ? 0 : -1;
    int index = 0;
    for (const std::string_view word : words) {
        if (argument == word)
            return index;
        ++index;
    }
    return -1;
}

bool HasLeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && Utility::IsSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // " -5" answers true; "-x" and a lone "+" answer false.
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

float DegreesToRadians(std::string_view argument)
{
    // The whole-number degrees are multiplied by pi/180: 90 gives about 1.5708.
    return static_cast<float>(Utility::ReadInt(argument)) * 0.017453292f;
}

} // namespace Effects
