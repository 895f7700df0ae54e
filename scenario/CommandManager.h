#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/ScriptCommand.h"
#include "util/Singleton.h"

namespace Scenario {

// The command of every tag, one instance each, made at start-up from the
// registrations of the command classes.
class CommandManager : public Utility::Singleton<CommandManager> {
public:
    CommandManager();
    ~CommandManager() override;

    // One command per registered tag, in registration order; the first
    // registration of a name wins and a later one's creator is never called.
    void Initialize();
    // The same from the given records instead of the process-wide registry,
    // so tests can give a manager commands under names of their own.
    void Initialize(const std::vector<CommandRegistry::Record>& records);
    // The command of exactly that tag (case counts), or null.
    ScriptCommand* Find(std::string_view tag) const;
    size_t Count() const { return m_commands.size(); }
    void Clear();

private:
    std::map<std::string, std::unique_ptr<ScriptCommand>, std::less<>> m_commands;
};

} // namespace Scenario
