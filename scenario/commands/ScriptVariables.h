#pragma once

#include <cstdint>
#include <string>

namespace Scenario {

// Where a variable named in a script lives: the play variables are searched
// first, then the system variables.
enum class VariableHome { None, Play, System };

// The home of `name`, with its value in `value` when it has one.
VariableHome FindScriptVariable(const std::string& name, int* value = nullptr);
// Writes the variable where it lives. With `unlock`, a new system value is
// first offered to the achievements ("value" does, "random" does not).
void WriteScriptVariable(VariableHome home, const std::string& name, int value, bool unlock);
// A sum of script values clamped to the int range: a script adding past
// the range keeps the end it ran into rather than wrapping round.
int Saturated(std::int64_t value);

} // namespace Scenario
