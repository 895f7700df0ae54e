#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The characters whose sparkles the affection effect knows, in the order of
// their animations ("LoveCH01" for the first): the demo's cast until a game
// sets its own. Names past the nine, and empty ones, never match.
constexpr int AffectionCharacterCount = 9;
void SetAffectionCharacters(std::vector<std::string> names);
// The k-th (0-based) of them; empty when there is none.
std::string_view AffectionCharacter(int k);

} // namespace Effects
