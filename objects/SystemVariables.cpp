/*
 * Keeps the one process-wide pair of hooks that every system-variable read and write goes through;
 * an empty hook makes reads return the fallback and writes do nothing.
 */
#include "objects/SystemVariables.h"

#include <utility>

namespace Objects {

namespace {
SystemVariableHooks& Hooks()
{
    static SystemVariableHooks hooks;
    return hooks;
}
} // namespace

void SetSystemVariableHooks(SystemVariableHooks hooks)
{
    Hooks() = std::move(hooks);
}

int32_t GetSystemVariable(std::string_view name, int32_t fallback)
{
    int32_t value = fallback;
    // The value counts only when get returns true; otherwise the fallback is returned even if get
    // wrote to value.
    if (Hooks().get && Hooks().get(name, value))
        return value;
    return fallback;
}

void SetSystemVariable(std::string_view name, int32_t value)
{
    if (Hooks().set)
        Hooks().set(name, value);
}

} // namespace Objects
