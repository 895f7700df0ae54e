/*
 * Builds one command per tag name from registration records and finds them by exact name; the
 * manager owns each command and destroys them all on Clear or on its own destruction.
 */
#include "scenario/CommandManager.h"

#include <set>

#include "debug/DebugManager.h"

namespace Scenario {

CommandManager::CommandManager() = default;

CommandManager::~CommandManager() { Clear(); }

void CommandManager::Initialize()
{
    std::vector<CommandRegistry::Record> records;
    CommandRegistry::ReadAll(records);
    Initialize(records);
}

void CommandManager::Initialize(const std::vector<CommandRegistry::Record>& records)
{
    // A name's later records lose even when its first creator fails.
    std::set<std::string_view> seen;
    for (const CommandRegistry::Record& record : records) {
        // The views kept in `seen` point into the records, which outlive the loop; a name already
        // in the map (from an earlier Initialize with no Clear between) keeps its command.
        if (!seen.insert(record.name).second || m_commands.find(record.name) != m_commands.end())
            continue;
        ScriptCommand* command = record.creator != nullptr ? record.creator() : nullptr;
        if (command == nullptr) {
            Debug::DebugManager::LogF("CommandManager: create %s failed.\n", record.name.c_str());
            continue;
        }
        m_commands.emplace(record.name, std::unique_ptr<ScriptCommand>(command));
    }
}

ScriptCommand* CommandManager::Find(std::string_view tag) const
{
    const auto it = m_commands.find(tag);
    return it != m_commands.end() ? it->second.get() : nullptr;
}

void CommandManager::Clear() { m_commands.clear(); }

} // namespace Scenario
