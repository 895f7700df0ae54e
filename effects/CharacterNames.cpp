/*
 * Maps characters to names: a fixed table for the effects' character keys, and a list for the
 * affection effect that can be replaced. The list lives in a function-local static, so it is built
 * on first use.
 */
#include "effects/CharacterNames.h"

#include <array>
#include <utility>

namespace Effects {
namespace {

// In the order of CharacterKey.
constexpr std::array<std::string_view, 1> kNames = {
    "少女",
};

std::vector<std::string>& AffectionCast()
{
    static std::vector<std::string> cast = {"葵", "澪", "千歳"};
    return cast;
}

} // namespace

void SetAffectionCharacters(std::vector<std::string> names)
{
    AffectionCast() = std::move(names);
}

std::string_view AffectionCharacter(int k)
{
    const std::vector<std::string>& cast = AffectionCast();
    // Checked against both the nine-slot cap and the list actually set: with the default three
    // names, k 3 gives empty.
    if (k < 0 || k >= AffectionCharacterCount || static_cast<size_t>(k) >= cast.size())
        return {};
    return cast[static_cast<size_t>(k)];
}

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
    // None is -1, fails the check and gives an empty name.
    if (i < 0 || static_cast<size_t>(i) >= kNames.size())
        return {};
    return kNames[static_cast<size_t>(i)];
}

} // namespace Effects
