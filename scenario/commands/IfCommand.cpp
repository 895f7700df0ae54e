/*
 * Implements "if", "else" and "/if" over the current script file. "if" judges comparisons joined
 * by & and |, stores the result in the conductor and the play data, and on false jumps past the
 * next "else" or "/if". "else" acts only after a true "if", skipping past "/if", and "/if" resets
 * the stored result to 0. EndScenario, StateAfterJump and JumpPastTag are shared with other tags,
 * and a script that fails to open ends the scenario.
 */
#include "scenario/commands/IfCommand.h"

#include <stdexcept>

#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "scenario/BlockSearcher.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/ScriptVariables.h"
#include "scene/SceneManager.h"
#include "util/ExpressionParser.h"
#include "util/StringUtility.h"

namespace Scenario {

namespace {

const CommandRegistrar<IfCommand> s_if("if");
const CommandRegistrar<ElseCommand> s_else("else");
const CommandRegistrar<EndIfCommand> s_endIf("/if");

constexpr std::string_view kSeparators = "&|";
constexpr std::string_view kBlanks = " \t\r\n";

// Strips blanks at both ends; an all-blank text gives an empty string.
std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

// Where the line after the first `tag` from `fromLine` on lies; false when
// the file holds none (then `line` is its line count, when it opened).
bool FindTag(const std::string& file, const std::string& tag, std::int32_t fromLine, std::uint32_t& line)
{
    std::uint64_t position = 0;
    return BlockSearcher().Find(file, "", position, line, tag,
                                fromLine > 0 ? static_cast<std::uint32_t>(fromLine) : 0) == 1;
}

void StoreIfResult(ScenarioConductor& conductor, std::int32_t result)
{
    conductor.ifResultFlag = result;
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->ifResult = result;
}

} // namespace

void IfCommand::SplitCondition(std::string_view condition, std::vector<std::string>& comparisons,
                               std::vector<int>& connectives)
{
    comparisons.clear();
    connectives.clear();
    size_t from = 0;
    while (true) {
        const size_t at = condition.find_first_of(kSeparators, from);
        comparisons.push_back(Trimmed(condition.substr(from, at == std::string_view::npos ? at : at - from)));
        if (at == std::string_view::npos)
            return;
        // A run of separators is one; its first character names the join.
        connectives.push_back(condition[at] == '|' ? Or : And);
        // Trailing separators leave an empty last comparison: "a==1&" gives "a==1" and "" joined
        // by And, while "x==1 && y==2" gives two comparisons and one And.
        from = condition.find_first_not_of(kSeparators, at);
        if (from == std::string_view::npos)
            from = condition.size();
    }
}

bool IfCommand::EvaluateComparison(std::string_view comparison)
{
    const Utility::ExpressionParser parser;
    std::string left;
    std::string op;
    std::string right;
    parser.Split(comparison, left, op, right);
    int leftValue = 0;
    // The left side is read only as a variable, never as a literal number, unlike the right side.
    FindScriptVariable(left, &leftValue);
    int rightValue = 0;
    // The right side falls back to a literal integer when no variable has that name.
    if (FindScriptVariable(right, &rightValue) == VariableHome::None)
        rightValue = Utility::ReadInt(right);
    int opIndex = 0;
    while (Utility::ExpressionParser::ComparisonOperatorList[static_cast<size_t>(opIndex)] != op)
        ++opIndex;
    return parser.Compare(std::to_string(leftValue), opIndex, std::to_string(rightValue));
}

bool IfCommand::EvaluateCondition(std::string_view condition)
{
    std::vector<std::string> comparisons;
    std::vector<int> connectives;
    SplitCondition(condition, comparisons, connectives);
    // Every comparison is judged before any is combined, so a malformed one
    // anywhere rejects the whole condition.
    std::vector<bool> results;
    for (const std::string& comparison : comparisons)
        results.push_back(EvaluateComparison(comparison));
    // SplitCondition always yields at least one comparison, so front exists. The joins apply
    // strictly left to right with no precedence: "a|b&c" is (a or b) and c.
    bool result = results.front();
    for (size_t i = 1; i < results.size(); ++i)
        result = connectives[i - 1] == Or ? (result || results[i]) : (result && results[i]);
    return result;
}

ScenarioStateId IfCommand::Run(Scenes::ScenarioScene& owner, const Element& element)
{
    const std::string& condition = element.GetAttribute("condition");
    // An empty condition passes straight into the body without storing a result.
    if (condition.empty())
        return 1;
    bool result = false;
    try {
        result = EvaluateCondition(condition);
    } catch (const std::invalid_argument&) {
        Debug::DebugManager::LogF("<if>：条件式に誤りがあります。(%s)\n", condition.c_str());
        return 1;
    }
    ScenarioConductor& conductor = owner.GetConductor();
    StoreIfResult(conductor, result ? 1 : 0);
    if (result)
        return 1;
    const std::string file = conductor.scriptFile;
    std::uint32_t elseLine = 0;
    std::uint32_t endLine = 0;
    const bool hasElse = FindTag(file, "else", element.GetLine(), elseLine);
    const bool hasEnd = FindTag(file, "/if", element.GetLine(), endLine);
    // Without a "/if" its line is the file's end, so any "else" comes first.
    bool opened = true;
    // The else is taken only when it lies before the /if; with neither found no jump is made and
    // play goes on at the next line.
    if (hasElse && elseLine <= endLine)
        opened = conductor.JumpToLine(file, static_cast<std::int32_t>(elseLine));
    else if (hasEnd)
        opened = conductor.JumpToLine(file, static_cast<std::int32_t>(endLine));
    return StateAfterJump(owner, opened);
}

ScenarioStateId EndScenario(Scenes::Scene& scene)
{
    // Effects are cleared before the scene is left; state 0 stops the scenario.
    if (Effects::EffectManager* effects = Effects::EffectManager::GetInstance())
        effects->ClearAll(&scene);
    if (Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance())
        scenes->ReturnSceneOrTitle(&scene);
    return 0;
}

ScenarioStateId StateAfterJump(Scenes::ScenarioScene& scene, bool opened)
{
    return opened ? 1 : EndScenario(scene);
}

TagJump JumpPastTag(Scenes::ScenarioScene& scene, const std::string& tag, std::int32_t fromLine)
{
    ScenarioConductor& conductor = scene.GetConductor();
    const std::string file = conductor.scriptFile;
    std::uint32_t line = 0;
    if (!FindTag(file, tag, fromLine, line))
        return TagJump::NotFound;
    // The three outcomes let callers tell a missing tag, which leaves the position unchanged, from
    // a file that would not open.
    return conductor.JumpToLine(file, static_cast<std::int32_t>(line)) ? TagJump::Jumped : TagJump::NotOpened;
}

ScenarioStateId ElseCommand::Run(Scenes::ScenarioScene& owner, const Element& element)
{
    // A false if has already jumped here, so this else's body runs. After a true if, the else
    // skips past "/if".
    if (owner.GetConductor().ifResultFlag == 0)
        return 1;
    const TagJump jump = JumpPastTag(owner, "/if", element.GetLine());
    if (jump == TagJump::NotFound)
        Debug::DebugManager::Log("</if> is not found.\n");
    // A missing /if is only logged and play goes on at the next line; only a failed open ends the
    // scenario.
    return StateAfterJump(owner, jump != TagJump::NotOpened);
}

ScenarioStateId EndIfCommand::Execute(Scenes::Scene& scene, const Element&)
{
    // Outside a scenario scene only the play data's copy is reset.
    if (auto* owner = dynamic_cast<Scenes::ScenarioScene*>(&scene))
        StoreIfResult(owner->GetConductor(), 0);
    else if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->ifResult = 0;
    return 1;
}

} // namespace Scenario
