#pragma once

#include <string_view>

namespace Effects {

// The game's characters as the effects' keyed tables know them: a script
// names one in an effect's argument (the fairy's tint, and the per-character
// tables of later effects), compared byte for byte like any keyword. The
// names are game data: this table holds the demo's.
enum class CharacterKey : int { None = -1, Heroine = 0 };

// The character an argument names, or None.
CharacterKey FindCharacter(std::string_view name);
// The name of a character; empty for None.
std::string_view CharacterName(CharacterKey key);

} // namespace Effects
