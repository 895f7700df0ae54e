#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Objects {

// The objects read and set a few game-wide system variables ("CharacterPatch",
// the event-picture unlock flags). The variable store plugs itself in here when
// it starts; until then reads give the fallback and writes are dropped, which
// is what a variable that does not exist does.
struct SystemVariableHooks {
    // True with the value when the variable exists.
    std::function<bool(std::string_view name, int32_t& value)> get;
    std::function<void(std::string_view name, int32_t value)> set;
};

void SetSystemVariableHooks(SystemVariableHooks hooks);
int32_t GetSystemVariable(std::string_view name, int32_t fallback);
void SetSystemVariable(std::string_view name, int32_t value);

} // namespace Objects
