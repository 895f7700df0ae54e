// The tags that write variables: "random" and "value". Both write a play
// variable when one has the name, else a system variable.
#include <cstdint>
#include <string>

#include "debug/DebugManager.h"
#include "scenario/Element.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/ScenarioSceneCommand.h"
#include "scenario/commands/ScriptVariables.h"
#include "util/Random.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

class RandomCommand : public ScenarioSceneCommand {
public:
    // One draw reaches 0..32767; above that two draws make 30 bits, so a
    // large upper reaches all of its values. Up to 32768 the single draw
    // stays, and with it the sequence a game's seed gives.
    static int Draw(int upper)
    {
        if (upper <= Utility::RandomMax + 1)
            return Utility::RandomBelow(upper);
        const int high = Utility::Random();
        const int low = Utility::Random();
        return (high * (Utility::RandomMax + 1) + low) % upper;
    }

protected:
    ScenarioStateId Run(Scenes::ScenarioScene&, const Element& element) override
    {
        const std::string& name = element.GetAttribute("value");
        if (name.empty()) {
            Debug::DebugManager::Log("<random>: valueの指定が必要です\n");
            return 1;
        }
        const std::string& upperText = element.GetAttribute("upper");
        if (upperText.empty()) {
            Debug::DebugManager::Log("<random>: upperの指定が必要です\n");
            return 1;
        }
        const VariableHome home = FindScriptVariable(name);
        if (home == VariableHome::None) {
            Debug::DebugManager::LogF("<random>：変数が見つかりません。(%s)\n", name.c_str());
            return 1;
        }
        const int upper = Utility::ReadInt(upperText);
        int value = 0;
        if (upper >= 1)
            value = Draw(upper);
        else
            Debug::DebugManager::LogF("<random>：upperは1以上を指定してください。(%d)\n", upper);
        WriteScriptVariable(home, name, value, false);
        return 1;
    }
};

class ValueCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene&, const Element& element) override
    {
        const std::string& name = element.GetAttribute("name");
        if (name.empty()) {
            Debug::DebugManager::Log("<value>：nameの指定が必要です。\n");
            return 1;
        }
        const std::string& text = element.GetAttribute("value");
        if (text.empty()) {
            Debug::DebugManager::Log("<value>：valueの指定が必要です。\n");
            return 1;
        }
        int current = 0;
        const VariableHome home = FindScriptVariable(name, &current);
        if (home == VariableHome::None) {
            Debug::DebugManager::LogF("<value>：変数が見つかりません。(%s)\n", name.c_str());
            return 1;
        }
        const size_t plus = text.find('+');
        const size_t minus = text.find('-');
        if (plus != std::string::npos && minus != std::string::npos) {
            Debug::DebugManager::LogF("<value>: 符号に誤りがあります。(%s)\n", name.c_str());
            return 1;
        }
        // Anything before the sign is passed over.
        std::string operand = text;
        int sign = 0;
        if (plus != std::string::npos) {
            operand = text.substr(plus + 1);
            sign = 1;
        } else if (minus != std::string::npos) {
            operand = text.substr(minus + 1);
            sign = -1;
        }
        if (!AllDigits(operand)) {
            Debug::DebugManager::LogF("<value>：valueは数字で指定してください。(%s)\n", text.c_str());
            return 1;
        }
        bool cut = false;
        const std::int64_t amount = Utility::ReadInt(operand, nullptr, &cut);
        const std::int64_t exact = sign == 0 ? amount : current + sign * amount;
        const int next = Saturated(exact);
        // A number the script did not mean is worth a line: the variable
        // holds the end of the range, not what was written.
        if (cut || next != exact)
            Debug::DebugManager::LogF("<value>：intの範囲を超えたため、%sを%dにしました。(%s)\n", name.c_str(), next,
                                      text.c_str());
        WriteScriptVariable(home, name, next, true);
        return 1;
    }
};

const CommandRegistrar<RandomCommand> s_random("random");
const CommandRegistrar<ValueCommand> s_value("value");

} // namespace

} // namespace Scenario
