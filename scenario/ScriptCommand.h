#pragma once

#include <cstdint>
#include <string_view>

#include "util/FactoryRegistrar.h"

namespace Scenes {
class Scene;
}

namespace Scenario {

class Element;

// What the scenario does after a command: 0 stop, 1 go on with the next
// element, 2 to 8 the wait states.
using ScenarioStateId = std::int32_t;

// One tag of the script language. A single instance serves every element of
// its tag for the whole run, so a command keeps no state of an element: it
// borrows the element for the call and reads its attributes.
class ScriptCommand {
public:
    ScriptCommand() = default;
    virtual ~ScriptCommand() = default;
    ScriptCommand(const ScriptCommand&) = delete;
    ScriptCommand& operator=(const ScriptCommand&) = delete;

    virtual ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) = 0;
};

using CommandRegistry = Utility::FactoryRegistry<ScriptCommand>;

// A command class registers itself under its tag in one line of its source
// file, during static initialisation:
//   const Scenario::CommandRegistrar<SetCommand> s_register("set");
template <class Command>
class CommandRegistrar : public Utility::FactoryRegistrar<ScriptCommand> {
public:
    explicit CommandRegistrar(std::string_view tag) noexcept
        : Utility::FactoryRegistrar<ScriptCommand>(tag, &Utility::CreateInstance<ScriptCommand, Command>)
    {
    }
};

} // namespace Scenario
