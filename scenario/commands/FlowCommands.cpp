// The tags that move the script on: "jump", "case", "wait", "scenarioend"
// and "test".
#include <cstdint>
#include <memory>
#include <string>

#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "platform/Clock.h"
#include "scenario/BlockSearcher.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/IfCommand.h"
#include "scenario/commands/ScenarioSceneCommand.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

// "jump": another file from its first line, or a labelled block of a file.
// A label that does not exist lands at the end of the file.
class JumpCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element& element) override
    {
        ScenarioConductor& conductor = owner.GetConductor();
        std::string file = element.GetAttribute("file");
        if (file.empty())
            file = conductor.scriptFile;
        std::uint32_t line = 0;
        const std::string& block = element.GetAttribute("block");
        bool labelFound = true;
        if (!block.empty()) {
            std::uint64_t position = 0;
            labelFound = BlockSearcher().Find(file, block, position, line, "block") != 0;
        }
        const auto target = static_cast<std::int32_t>(std::min<std::uint32_t>(line, INT32_MAX));
        const bool opened = conductor.JumpToLine(file, target);
        // The search also fails for a file that does not open, which the open
        // has said already: a label is missing only from a script that opened.
        if (opened && !labelFound)
            Debug::DebugManager::LogF("<jump>：blockが見つかりません。(%s:%s)\n", file.c_str(), block.c_str());
        if (Variable::PlayData* play = Variable::PlayData::GetInstance(); play != nullptr && opened)
            play->scriptLine = target;
        return StateAfterJump(owner, opened);
    }
};

// "case": one choice for the next choice list, in every play mode.
class CaseCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element& element) override
    {
        auto choice = std::make_unique<Scenes::ScenarioScene::CaseItem>();
        choice->value = element.GetAttribute("value");
        choice->block = element.GetAttribute("block");
        if (choice->value.empty() || choice->block.empty()) {
            Debug::DebugManager::LogF("<case>：valueとblockの指定が必要です。(%s)\n", choice->value.c_str());
            return 1;
        }
        choice->name = element.GetAttribute("name");
        choice->point = Utility::ReadInt(element.GetAttribute("point"));
        choice->argument = element.GetAttribute("argument");
        owner.caseItems.push_back(std::move(choice));
        return 1;
    }
};

// "wait": a pause for a time, or until a click (which a time also ends).
// Never while a jump runs towards the next choice, nor while a choice's
// scene is rebuilt.
class WaitCommand : public ScenarioSceneCommand {
protected:
    ScenarioStateId Run(Scenes::ScenarioScene& owner, const Element& element) override
    {
        ScenarioConductor& conductor = owner.GetConductor();
        if (conductor.playMode == PlayJump || conductor.selectItemFlag != 0)
            return 1;
        std::int32_t duration = 0;
        ScenarioStateId result = 1;
        const std::string& time = element.GetAttribute("time");
        if (!time.empty()) {
            duration = ScenarioExecutor::ReadTime(element);
            result = 3;
        }
        // Read into the unsigned wait, a negative time would be a wait of
        // some 49 days; one beyond the int range comes here as negative.
        if (duration < 0) {
            Debug::DebugManager::LogF("<wait>：timeは0以上を指定してください。(%s)\n", time.c_str());
            duration = 0;
        }
        const std::string& key = element.GetAttribute("key");
        if (!key.empty())
            result = key == "true" ? 2 : 3;
        conductor.waitDuration = static_cast<std::uint32_t>(duration);
        conductor.waitStart = Platform::TimeGetTime();
        return result;
    }
};

// "scenarioend": back to the scene that opened the scenario, or the title.
class ScenarioEndCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element&) override { return EndScenario(scene); }
};

// "test": the scenario stops where it stands, for a script under test.
class TestScriptCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene&, const Element&) override { return 0; }
};

const CommandRegistrar<JumpCommand> s_jump("jump");
const CommandRegistrar<CaseCommand> s_case("case");
const CommandRegistrar<WaitCommand> s_wait("wait");
const CommandRegistrar<ScenarioEndCommand> s_scenarioEnd("scenarioend");
const CommandRegistrar<TestScriptCommand> s_test("test");

} // namespace

} // namespace Scenario
