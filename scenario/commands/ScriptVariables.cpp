/*
 * Finds, writes and clamps the integer variables a script names. FindScriptVariable looks in the
 * play variables before the system ones, so a name held by both resolves to the play one.
 * WriteScriptVariable takes the home that lookup answered, and Saturated narrows 64-bit sums
 * before they are stored.
 */
#include "scenario/commands/ScriptVariables.h"

#include <limits>

#include "data/AchievementManager.h"
#include "data/SystemVariableManager.h"
#include "data/VariableManager.h"

namespace Scenario {

VariableHome FindScriptVariable(const std::string& name, int* value)
{
    // A missing play manager is not an error: the search goes on to the system variables.
    if (Variable::VariableManager* play = Variable::VariableManager::GetInstance();
        play != nullptr && play->GetValues().Contains(name)) {
        if (value != nullptr)
            *value = play->GetValue(name);
        return VariableHome::Play;
    }
    if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
        system != nullptr && system->Contains(name)) {
        if (value != nullptr)
            *value = system->GetValue(name);
        return VariableHome::System;
    }
    return VariableHome::None;
}

void WriteScriptVariable(VariableHome home, const std::string& name, int value, bool unlock)
{
    // VariableHome::None writes nothing, so a name that no lookup found is never created here.
    if (home == VariableHome::Play) {
        if (Variable::VariableManager* play = Variable::VariableManager::GetInstance())
            play->SetValue(name, value);
    } else if (home == VariableHome::System) {
        // The achievement check runs before the system store is updated.
        if (GameData::AchievementManager* achievements = GameData::AchievementManager::GetInstance();
            unlock && achievements != nullptr)
            achievements->CheckUnlock(name, value);
        if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
            system->SetValue(name, value);
    }
}

// For example, INT_MAX + 1 computed in 64 bits is 2147483648, which comes back as 2147483647
// instead of wrapping to the negative end.
int Saturated(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace Scenario
