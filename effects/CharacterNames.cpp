#include "effects/CharacterNames.h"

#include <array>

namespace Effects {
namespace {

// In the order of CharacterKey.
constexpr std::array<std::string_view, 1> kNames = {
    "少女",
};

} // namespace

CharacterKey FindCharacter(std::string_view name)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (!name.empty() && name == kNames[i])
            return static_cast<CharacterKey>(i);
    return CharacterKey::None;
}

std::string_view CharacterName(CharacterKey key)
{
    const int i = static_cast<int>(key);
    if (i < 0 || static_cast<size_t>(i) >= kNames.size())
        return {};
    return kNames[static_cast<size_t>(i)];
}

} // namespace Effects
