#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "data/AchievementManager.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SaveManager.h"
#include "data/SystemVariableManager.h"
#include "data/VariableManager.h"
#include "objects/TextBox.h"
#include "scenario/BlockSearcher.h"
#include "scenario/CommandManager.h"
#include "scenario/Element.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/IfCommand.h"
#include "scenario/commands/ScriptVariables.h"
#include "scene/SceneManager.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/ScenarioRig.h"
#include "util/Random.h"

namespace fs = std::filesystem;

namespace {

using Rig = Testing::ScenarioRig;

// The flow tags on the rig: scripts of the test's own, markers as tags no
// command has (the rig lists every dispatched element, so a marker shows
// that its line ran).
class FlowCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ok());
        for (const auto& [name, value] : std::vector<std::pair<std::string, int>>{
                 {"a", 5}, {"ab", 7}, {"7", 9}, {"b", 2}, {"c", 3}, {"neg", -4}, {"max", INT_MAX}, {"shared", 1}})
            PlayVars().GetValues().Add(name, value);
        System().GetValues().Add("sys", 1);
        System().GetValues().Add("shared", 2);
    }

    static Variable::VariableManager& PlayVars() { return *Variable::VariableManager::GetInstance(); }
    static Variable::SystemVariableManager& System() { return *Variable::SystemVariableManager::GetInstance(); }
    Scenario::ScenarioConductor& Conductor() { return rig.Conductor(); }

    // Plays a script until it stops or waits, and gives what ran, as
    // "name@line", from the script's start.
    std::vector<std::string> Play(const std::string& name, const std::vector<std::string>& lines, int frames = 3)
    {
        rig.WriteScript(name, lines);
        const size_t from = rig.Dispatched().size();
        rig.Start(name);
        rig.Frame(frames);
        return {rig.Dispatched().begin() + static_cast<std::ptrdiff_t>(from), rig.Dispatched().end()};
    }

    Rig rig;
};

struct ConditionCase {
    const char* condition;
    bool result;
};

TEST_F(FlowCommandTest, ConditionsCompareValuesLeftToRight)
{
    // a=5 ab=7 "7"=9 b=2 c=3 neg=-4 max=INT_MAX shared=1 (play), sys=1 and
    // shared=2 (system); x and y are unknown.
    const std::vector<ConditionCase> cases = {
        {"a==5", true},
        {"a == 5", true},
        {"5==5", false},           // a literal on the left counts as 0
        {"x==5", false},           // an unknown name is 0
        {"x==0", true},
        {"x>=y", true},
        {"ab>=a", true},           // two variables compared by value
        {"a==ab", false},          // a name inside the other changes nothing
        {"ab==a", false},
        {"7==9", true},            // a variable named "7"
        {"ab<7", true},            // ... on the right too: 7 < 9
        {"a!=1", true},
        {"neg<0", true},
        {"neg==-4", true},
        {"neg>-99999999999", true},
        {"max>=2147483647", true},
        {"max==99999999999", true}, // a number past the int range saturates
        {"sys==1", true},
        {"shared==1", true},       // the play variable before the system one
        {"a==5&b==2", true},
        {"a==5&&b==3", false},
        {"a==9||b==2", true},
        {"a==1&b==2|c==3", true},  // ((a==1 and b==2) or c==3)
        {"c==3|a==1&b==9", false}, // ((c==3 or a==1) and b==9): no precedence
        {"c==3|a==1&b==2", true},
        {"a==5 & b==2 | x==1", true},
    };
    for (const ConditionCase& c : cases)
        EXPECT_EQ(Scenario::IfCommand::EvaluateCondition(c.condition), c.result) << c.condition;
}

TEST_F(FlowCommandTest, MalformedConditionsAreRejectedAndTheIfDoesNothing)
{
    for (const char* condition : {"a", "&&", "a==5|", "|a==5", "==5", "a==", "a==b==c", "a==5&b"})
        EXPECT_THROW(Scenario::IfCommand::EvaluateCondition(condition), std::invalid_argument) << condition;

    // The tag: the if-result keeps its value, no jump is made, the script
    // goes on with the if-lines.
    Conductor().ifResultFlag = 0;
    rig.log.Clear();
    const auto ran = Play("bare", {"<if condition=\"a\">", "<then>", "<else>", "<other>", "</if>"}, 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"if@0", "then@1", "else@2", "other@3", "/if@4", "scenarioend@5"}));
    EXPECT_TRUE(rig.log.Contains("<if>：条件式に誤りがあります。(a)"));
}

TEST_F(FlowCommandTest, IfAndElseChooseTheirLines)
{
    const std::vector<std::string> script = {
        "<if condition=\"a==%\">",
        "<then>",
        "<else><behindElse>",
        "<other>",
        "</if><behindEndIf>",
        "<done>",
    };
    for (const auto& [value, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"5", {"if@0", "then@1", "else@2", "done@5", "scenarioend@6"}},
             {"4", {"if@0", "other@3", "/if@4", "behindEndIf@4", "done@5", "scenarioend@6"}}}) {
        SCOPED_TRACE(value);
        std::vector<std::string> lines = script;
        lines[0].replace(lines[0].find('%'), 1, value);
        EXPECT_EQ(Play("ifelse", lines, 1), expected);
        EXPECT_EQ(Conductor().ifResultFlag, 0); // cleared by the jump's close, or by "/if"
    }

    // An "else" after the "/if" of a false condition is not the one the
    // "if" jumps to; when it is met the flag is clear and it does nothing.
    EXPECT_EQ(Play("late", {"<if condition=\"a==4\">", "<then>", "</if>", "<else>", "<after>"}, 1),
              (std::vector<std::string>{"if@0", "else@3", "after@4", "scenarioend@5"}));
    // Neither found: the if-lines run.
    EXPECT_EQ(Play("open", {"<if condition=\"a==4\">", "<then>"}, 1),
              (std::vector<std::string>{"if@0", "then@1", "scenarioend@2"}));
    // An "else" without "/if" is reported and its lines run.
    rig.log.Clear();
    EXPECT_EQ(Play("noend", {"<if condition=\"a==5\">", "<then>", "<else>", "<other>"}, 1),
              (std::vector<std::string>{"if@0", "then@1", "else@2", "other@3", "scenarioend@4"}));
    EXPECT_TRUE(rig.log.Contains("</if> is not found."));
}

TEST_F(FlowCommandTest, TheIfResultSurvivesASaveAndLoad)
{
    Play("kept", {"<if condition=\"a==5\">", "<t_pb>", "</if>"}, 1);
    ASSERT_EQ(Conductor().stateId, 5);
    ASSERT_EQ(Variable::PlayData::GetInstance()->ifResult, 1);
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    ASSERT_TRUE(saves.SaveToSlot(7));
    Variable::PlayData::GetInstance()->ifResult = 0;
    ASSERT_TRUE(saves.LoadSlot(7));
    EXPECT_EQ(Variable::PlayData::GetInstance()->ifResult, 1);
    Conductor().Close();
}

TEST_F(FlowCommandTest, JumpsToFilesAndLabels)
{
    rig.WriteScript("other", {"<first>", "<block name=\"there\"><notRun>", "<second>"});
    rig.WriteRawScript("empty", "");
    struct JumpCase {
        const char* tag;
        std::vector<std::string> ran;
        std::string file;
        // What failed, said once: the script that did not open, or the label
        // of one that did.
        std::vector<std::string> logged;
    };
    const std::string emptyPath = (rig.ScenarioFolder() / "empty.qv").string();
    const std::vector<JumpCase> cases = {
        {"<jump file=\"other\">",
         {"jump@0", "first@0", "block@1", "notRun@1", "second@2", "scenarioend@3"},
         "other",
         {}},
        {"<jump file=\"other\" block=\"there\">", {"jump@0", "second@2", "scenarioend@3"}, "other", {}},
        {"<jump block=\"here\">", {"jump@0", "after@3", "scenarioend@4"}, "jumper", {}},
        // A label that does not exist lands at the end of the file.
        {"<jump file=\"other\" block=\"nowhere\">",
         {"jump@0", "scenarioend@3"},
         "other",
         {"<jump>：blockが見つかりません。(other:nowhere)\n"}},
        // A file of no bytes is a broken one, stopped at as a missing one is.
        {"<jump file=\"empty\">",
         {"jump@0"},
         "jumper",
         {"scenario file open error(empty): the file is empty: " + emptyPath + "\n"}},
        // Refused, the conductor stops.
        {"<jump file=\"../Scenario/other\">",
         {"jump@0"},
         "jumper",
         {"scenario file name refused(../Scenario/other): it leaves the scenario folder\n"}},
        {"<jump file=\"../Scenario/other\" block=\"there\">",
         {"jump@0"},
         "jumper",
         {"scenario file name refused(../Scenario/other): it leaves the scenario folder\n"}},
        {"<jump file=\"missing\">", {"jump@0"}, "jumper", {"scenario file open error(missing)\n"}},
        {"<jump file=\"missing\" block=\"there\">", {"jump@0"}, "jumper", {"scenario file open error(missing)\n"}},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.tag);
        rig.log.Clear();
        EXPECT_EQ(Play("jumper", {c.tag, "<skipped>", "<block name=\"here\"><notRun>", "<after>"}, 2), c.ran);
        EXPECT_EQ(Conductor().scriptFile, c.file);
        EXPECT_EQ(rig.log.Messages(), c.logged);
        if (c.ran.size() == 1)
            EXPECT_EQ(Conductor().stateId, 0);
    }
    // The jump keeps the line it went to as the play's position.
    Play("jumper", {"<jump file=\"other\" block=\"there\">"}, 1);
    EXPECT_EQ(Variable::PlayData::GetInstance()->scriptFile, "other");
    EXPECT_EQ(Variable::PlayData::GetInstance()->scriptLine, 2);
    Conductor().Close();
}

TEST_F(FlowCommandTest, TheBlockSearchCountsLinesAsTheParserDoes)
{
    // CRLF and LF ends, a comment hiding a label, a last line without an
    // end, a name that differs only in case.
    rig.WriteRawScript("search", "<a>\r\n// <block name=\"x\">\r\n<b><block name=\"X\">\n<c>//<block name=\"x\">\n"
                                 "<else>\r\n<block name=\"x\">");
    const Scenario::BlockSearcher searcher;
    std::uint64_t position = 99;
    std::uint32_t line = 99;
    EXPECT_EQ(searcher.Find("search", "x", position, line, "block"), 1);
    EXPECT_EQ(line, 6u);
    EXPECT_EQ(searcher.Find("search", "X", position, line, "block"), 1);
    EXPECT_EQ(line, 3u);
    EXPECT_EQ(position, std::string("<a>\r\n// <block name=\"x\">\r\n<b><block name=\"X\">\n").size());
    EXPECT_EQ(searcher.Find("search", "", position, line, "else", 5), 0); // from line 5 on
    EXPECT_EQ(line, 6u);
    EXPECT_EQ(searcher.Find("search", "", position, line, "else", 4), 1);
    EXPECT_EQ(line, 5u);
    position = 99;
    line = 99;
    EXPECT_EQ(searcher.Find("missing", "x", position, line, "block"), 0);
    EXPECT_EQ(searcher.Find("", "x", position, line, "block"), 0);
    EXPECT_EQ(position, 99u);
    EXPECT_EQ(line, 99u);
}

TEST_F(FlowCommandTest, ALoopWithoutAWaitKeepsFramesRunningUntilTheQuit)
{
    rig.log.Clear();
    rig.WriteScript("loop", {"<block name=\"top\">", "<if condition=\"a==5\">", "<jump block=\"top\">", "</if>"});
    rig.Start("loop");
    rig.Frame(3);
    EXPECT_TRUE(rig.log.Contains("jumps without a wait in one frame, near loop:2"));
    EXPECT_EQ(Conductor().stateId, 1);
    // The player asks to quit; the question opens and is answered while
    // the loop would still run.
    Scenes::SceneManager& scenes = rig.Manager();
    scenes.ShowDialog("GameEnd", "");
    rig.Frame(2);
    EXPECT_NE(scenes.GetDialog(), nullptr);
    // A yes plays the leaving voice to its end, which the rig's stopped
    // sound clock never reaches, then the shutdown runs: the rig's own
    // shutdown stands for it, with the loop still in the scene.
    const uint32_t before = Rig::Now();
    rig.Frame(2);
    EXPECT_EQ(Rig::Now(), before + 2 * Rig::kFrameMs);
}

TEST_F(FlowCommandTest, CasesAreCollectedInScriptOrderInEveryMode)
{
    const auto& cases = rig.Scene().caseItems;
    rig.WriteScript("cases", {"<case value=\"行く\" block=\"go\" name=\"v1;v2\" point=\"3\" argument=\"left\">",
                              "<case block=\"b\"><case value=\"c\">",
                              "<case value=\"残る\" block=\"stay\" point=\"99999999999\">"});
    for (const int mode : {Scenario::PlayNormal, Scenario::PlayJump}) {
        rig.Scene().ClearCaseItems();
        Conductor().playMode = mode;
        rig.Start("cases");
        rig.Frame();
        Conductor().selectItemFlag = 1; // no matter
        ASSERT_EQ(cases.size(), 2u);
        EXPECT_EQ(cases[0]->value, "行く");
        EXPECT_EQ(cases[0]->block, "go");
        EXPECT_EQ(cases[0]->name, "v1;v2");
        EXPECT_EQ(cases[0]->point, 3);
        EXPECT_EQ(cases[0]->argument, "left");
        EXPECT_EQ(cases[1]->value, "残る");
        EXPECT_EQ(cases[1]->point, INT_MAX);
        EXPECT_EQ(cases[1]->name, "");
    }
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(FlowCommandTest, ValueWritesWithItsSignRules)
{
    struct ValueCase {
        const char* name;
        int start;
        const char* text;
        int expected;
        const char* logged;
    };
    const std::vector<ValueCase> cases = {
        {"p", 10, "+3", 13, ""},
        {"p", 10, "-3", 7, ""},
        {"p", 10, "3", 3, ""},
        {"p", 10, "x+3", 13, ""}, // what stands before the sign is passed over
        {"p", 10, "+-3", 10, "<value>: 符号に誤りがあります。(p)"},
        {"p", 10, "+ 3", 10, "valueは数字で指定してください。(+ 3)"},
        {"p", 10, "3x", 10, "valueは数字で指定してください。(3x)"},
        {"p", 10, "", 10, "<value>：valueの指定が必要です。"},
        // A value cut to the int range says which variable and to what.
        {"p", 10, "123456789012345678901234567890", INT_MAX,
         "<value>：intの範囲を超えたため、pを2147483647にしました。(123456789012345678901234567890)"},
        {"p", INT_MAX - 1, "+5", INT_MAX, "<value>：intの範囲を超えたため、pを2147483647にしました。(+5)"},
        {"p", INT_MIN + 1, "-5", INT_MIN, "<value>：intの範囲を超えたため、pを-2147483648にしました。(-5)"},
        {"p", 0, "-2147483648", -INT_MAX, "<value>：intの範囲を超えたため、pを-2147483647にしました。(-2147483648)"},
        {"p", 0, "2147483647", INT_MAX, ""},
        {"nope", 0, "1", 0, "<value>：変数が見つかりません。(nope)"},
        {"", 0, "1", 0, "<value>：nameの指定が必要です。"},
        {"sys", 0, "+4", 4, ""},                // a system variable
        {"シーン回想01", 2, "1", 2, ""},        // a viewed recollection stays viewed
        {"シーン回想01", 1, "0", 0, ""},
    };
    PlayVars().GetValues().Add("p", 0);
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        if (PlayVars().GetValues().Contains(c.name))
            PlayVars().SetValue(c.name, c.start);
        else if (System().Contains(c.name))
            System().GetValues().Set(c.name, c.start);
        rig.log.Clear();
        std::string tag = "<value";
        if (*c.name != '\0')
            tag += std::string(" name=\"") + c.name + "\"";
        if (*c.text != '\0')
            tag += std::string(" value=\"") + c.text + "\"";
        Play("value", {tag + ">"}, 1);
        int value = 0;
        Scenario::FindScriptVariable(c.name, &value);
        EXPECT_EQ(value, c.expected);
        if (*c.logged != '\0') {
            EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
        } else {
            EXPECT_FALSE(rig.log.Contains("<value>")) << rig.log.All();
        }
    }
}

TEST_F(FlowCommandTest, ValueOffersANewSystemValueToTheAchievementsBeforeSettingIt)
{
    GameData::AchievementManager& achievements = *GameData::AchievementManager::GetInstance();
    achievements.Clear();
    const std::string clear = GameData::AchievementManager::kFirstClear;
    System().GetValues().Set(clear, 0);
    // Run straight on the scene: its update shows the banner and lets it go
    // at once where the picture is missing.
    Scenario::Element value("value");
    value.AddAttribute("name", clear);
    value.AddAttribute("value", "1");
    Scenario::ScriptCommand* command = Scenario::CommandManager::GetInstance()->Find("value");
    ASSERT_NE(command, nullptr);
    command->Execute(rig.Scene(), value);
    EXPECT_EQ(System().GetValue(clear), 1);
    // Had the value been set first, the unlock would have seen it stored.
    EXPECT_EQ(achievements.GetQueueSize(), 1u);
    achievements.Clear();
}

TEST_F(FlowCommandTest, RandomDrawsBelowItsUpper)
{
    PlayVars().GetValues().Add("r", -1);
    struct RandomCase {
        const char* tag;
        int expected; // -1: in range, checked below
        const char* logged;
    };
    const std::vector<RandomCase> cases = {
        {"<random value=\"r\" upper=\"1\">", 0, ""},
        {"<random value=\"r\" upper=\"0\">", 0, "<random>：upperは1以上を指定してください。(0)"},
        {"<random value=\"r\" upper=\"-5\">", 0, "<random>：upperは1以上を指定してください。(-5)"},
        {"<random value=\"r\" upper=\"x\">", 0, "<random>：upperは1以上を指定してください。(0)"},
        {"<random value=\"r\">", 7, "<random>: upperの指定が必要です"},
        {"<random upper=\"5\">", 7, "<random>: valueの指定が必要です"},
        {"<random value=\"nope\" upper=\"5\">", 7, "<random>：変数が見つかりません。(nope)"},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.tag);
        PlayVars().SetValue("r", 7);
        rig.log.Clear();
        Play("random", {c.tag}, 1);
        EXPECT_EQ(PlayVars().GetValue("r"), c.expected);
        if (*c.logged != '\0') {
            EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
        }
    }

    // Up to 32768 one draw of the engine's sequence, modulo the upper.
    Utility::SeedRandom(12345);
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back(Utility::Random() % 6);
    Utility::SeedRandom(12345);
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) {
        Play("six", {"<random value=\"r\" upper=\"6\">"}, 1);
        drawn.push_back(PlayVars().GetValue("r"));
    }
    EXPECT_EQ(drawn, expected);

    // Above it every value can come, past 32767 too; 2^31 saturates. A
    // marker after each draw reads the value.
    std::vector<int> values;
    auto& dispatch = Conductor().GetExecutor().onDispatch;
    const auto rigHook = dispatch;
    dispatch = [&](const Scenario::Element& element) {
        if (element.GetName() == "probe")
            values.push_back(PlayVars().GetValue("r"));
    };
    for (const auto& [upper, bound] : std::vector<std::pair<std::string, int>>{{"100000", 100000},
                                                                              {"2147483648", INT_MAX}}) {
        SCOPED_TRACE(upper);
        values.clear();
        rig.WriteScript("wide", std::vector<std::string>(300, "<random value=\"r\" upper=\"" + upper + "\"><probe>"));
        rig.Start("wide");
        rig.Frame(2);
        ASSERT_EQ(values.size(), 300u);
        EXPECT_GE(*std::min_element(values.begin(), values.end()), 0);
        EXPECT_LT(*std::max_element(values.begin(), values.end()), bound);
        EXPECT_GT(*std::max_element(values.begin(), values.end()), Utility::RandomMax);
    }
    dispatch = rigHook;
}

TEST_F(FlowCommandTest, WaitResultsAndDurations)
{
    struct WaitCase {
        const char* tag;
        int mode;
        int selectItem;
        int state;         // the state after the wait's frame
        uint32_t duration; // stored; kUntouched when nothing is stored
        const char* logged;
    };
    constexpr uint32_t kUntouched = 4242;
    const std::vector<WaitCase> cases = {
        {"<wait time=\"500\">", Scenario::PlayNormal, 0, 3, 500, ""},
        {"<wait key=\"true\">", Scenario::PlayNormal, 0, 2, 0, ""},
        {"<wait key=\"true\" time=\"300\">", Scenario::PlayNormal, 0, 2, 300, ""},
        {"<wait key=\"TRUE\">", Scenario::PlayNormal, 0, 3, 0, ""},
        {"<wait key=\"1\" time=\"200\">", Scenario::PlayNormal, 0, 3, 200, ""},
        {"<wait time=\"-1\">", Scenario::PlayNormal, 0, 3, 0, "<wait>：timeは0以上を指定してください。(-1)"},
        {"<wait time=\"abc\">", Scenario::PlayNormal, 0, 3, 0, ""},
        // Beyond the int range: a script error, waited as a negative time.
        {"<wait time=\"2147483648\">", Scenario::PlayNormal, 0, 3, 0,
         "<wait>：timeがintの範囲を超えています。負の値として扱います。(2147483648)"},
        {"<wait time=\"99999999999\">", Scenario::PlayNormal, 0, 3, 0,
         "<wait>：timeがintの範囲を超えています。負の値として扱います。(99999999999)"},
        {"<wait time=\"2147483647\">", Scenario::PlayNormal, 0, 3, INT_MAX, ""},
        {"<wait>", Scenario::PlayNormal, 0, 1, 0, ""},
        {"<wait time=\"500\">", Scenario::PlayJump, 0, 1, kUntouched, ""},
        {"<wait key=\"true\">", Scenario::PlayNormal, 1, 1, kUntouched, ""},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.tag);
        rig.log.Clear();
        rig.WriteScript("wait", {std::string(c.tag) + "<t_answer id=\"0\">"});
        Conductor().playMode = c.mode;
        rig.Start("wait");
        Conductor().selectItemFlag = c.selectItem;
        Conductor().waitDuration = kUntouched;
        rig.Frame();
        // A wait that does not wait runs on into the stop behind it.
        EXPECT_EQ(Conductor().stateId, c.state == 1 ? 0 : c.state);
        EXPECT_EQ(Conductor().waitDuration, c.duration);
        if (c.duration != kUntouched) {
            EXPECT_EQ(Conductor().waitStart, Rig::Now());
        }
        if (*c.logged != '\0') {
            EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
        }
        Conductor().Close();
    }
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(FlowCommandTest, AKeyWaitEndsByItselfAfterItsTimeOrItsLettersInAuto)
{
    struct Case {
        int mode;
        uint32_t after; // ms from the wait to the frame that leaves it
    };
    // One letter in Auto at the middle speed is 400 ms; the time is for
    // Normal only.
    for (const Case& c : {Case{Scenario::PlayNormal, 3000}, Case{Scenario::PlayAuto, 400}}) {
        SCOPED_TRACE(c.mode);
        rig.WriteScript("keytime", {"<t_say text=\"あ\"><wait key=\"true\" time=\"3000\">", "<t_answer id=\"0\">"});
        Conductor().playMode = c.mode;
        rig.Start("keytime");
        rig.Frame();
        ASSERT_EQ(Conductor().stateId, 2);
        const uint32_t start = Conductor().waitStart;
        ASSERT_TRUE(rig.FrameUntil([&] { return Conductor().stateId != 2; }));
        EXPECT_GE(Rig::Now() - start, c.after);
        EXPECT_LT(Rig::Now() - start, c.after + 2 * Rig::kFrameMs);
        Conductor().Close();
    }
    Conductor().playMode = Scenario::PlayNormal;
}

TEST_F(FlowCommandTest, ScenarioEndReturnsToTheParentOrToTheTitle)
{
    Scenes::SceneManager& scenes = rig.Manager();
    // With a parent: back to it.
    Scenes::Scene* parent = scenes.CreateScene("ScenarioScene");
    ASSERT_NE(parent, nullptr);
    rig.Scene().SetParent(parent);
    EXPECT_EQ(Play("end", {"<scenarioend>", "<notRun>"}, 1), (std::vector<std::string>{"scenarioend@0"}));
    EXPECT_EQ(scenes.GetCurrentScene(), parent);
    const Scenes::Scene* ended = &rig.Scene();
    EXPECT_TRUE(scenes.IsPendingDeletion(ended) ||
                std::find(scenes.GetScenes().begin(), scenes.GetScenes().end(), ended) == scenes.GetScenes().end());
}

TEST(ScenarioEndTitle, WithoutAParentTheTitleFollows)
{
    Testing::ScenarioRig rig({{Scenes::SceneManager::TitleSceneName, [] { return new Scenes::Scene; }}});
    ASSERT_TRUE(rig.Ok());
    Scenes::SceneManager& scenes = rig.Manager();
    Scenes::Scene* scenario = &rig.Scene();
    rig.WriteScript("end", {"<scenarioend>"});
    rig.Start("end");
    rig.Frame();
    ASSERT_NE(scenes.GetCurrentScene(), scenario);
    EXPECT_EQ(dynamic_cast<Scenes::ScenarioScene*>(scenes.GetCurrentScene()), nullptr);
}

TEST_F(FlowCommandTest, TestStopsTheScenarioWithNothingElseChanged)
{
    Play("stop", {"<t_say text=\"あ\">", "<test><notRun>", "<notRun>"}, 1);
    Variable::PlayData& play = *Variable::PlayData::GetInstance();
    const int line = play.scriptLine;
    const size_t letters = rig.Box()->body.GetLetterCount();
    rig.Frame(5);
    EXPECT_EQ(Conductor().stateId, 0);
    EXPECT_EQ(rig.Dispatched().back(), "test@1");
    EXPECT_EQ(play.scriptLine, line);
    EXPECT_EQ(rig.Box()->body.GetLetterCount(), letters);
    EXPECT_EQ(Conductor().scriptFile, "stop");
}

// ---- Save points

TEST_F(FlowCommandTest, SaveWritesTheSystemVariablesToTheDatabaseFile)
{
    System().SetValue("クリア", 3);
    System().SetString("two", "CharacterName");
    // The script goes on at once.
    EXPECT_EQ(Play("save", {"<save><after>"}, 1), (std::vector<std::string>{"save@0", "after@0", "scenarioend@1"}));
    SQLite::Connection file;
    ASSERT_TRUE(file.Open(IO::DataBaseManager::GetInstance()->GetSaveDataBasePath(), SQLite::Connection::OpenMode::ReadOnly));
    auto row = file.Prepare("SELECT value FROM systemvariable WHERE name = 'クリア'");
    ASSERT_TRUE(row && row->Step().IsRow());
    EXPECT_EQ(row->GetColumnInt(0), 3);
}

TEST_F(FlowCommandTest, ASaveThatCannotWriteIsLoggedAndKeepsTheRows)
{
    System().SetValue("クリア", 1);
    Play("save", {"<save>"}, 1);
    // The writer's thread is through with that save (and its journal) first.
    ASSERT_TRUE(Scenes::SceneManager::GetInstance()->GetServices().FlushSystemData());
    const std::string path = IO::DataBaseManager::GetInstance()->GetSaveDataBasePath();
    // A folder where the journal goes: no write can start, for root too.
    fs::create_directory(path + "-journal");
    System().SetValue("クリア", 2);
    rig.log.Clear();
    EXPECT_EQ(Play("save", {"<save><after>"}, 1), (std::vector<std::string>{"save@0", "after@0", "scenarioend@1"}));
    // The writer's thread tried the rows and keeps them for a later try.
    ASSERT_TRUE(Scenes::SceneManager::GetInstance()->GetServices().FlushSystemData());
    EXPECT_TRUE(rig.log.Contains("rows kept unwritten until the save database takes them")) << rig.log.All();
    fs::remove(path + "-journal");
    SQLite::Connection file;
    ASSERT_TRUE(file.Open(path, SQLite::Connection::OpenMode::ReadOnly));
    auto row = file.Prepare("SELECT value FROM systemvariable WHERE name = 'クリア'");
    ASSERT_TRUE(row && row->Step().IsRow());
    EXPECT_EQ(row->GetColumnInt(0), 1);
}

TEST_F(FlowCommandTest, AskSaveEndsAJumpAndMarksTheLineAfterIt)
{
    struct Case {
        int mode;
        int after;
        int stops;
    };
    for (const Case& c : {Case{Scenario::PlayJump, Scenario::PlayNormal, 1}, Case{Scenario::PlayAuto, Scenario::PlayAuto, 0},
                          Case{Scenario::PlaySkipAll, Scenario::PlaySkipAll, 0}}) {
        SCOPED_TRACE(c.mode);
        Variable::PlayData::GetInstance()->jumpLock = 0;
        rig.Box()->ShowImmediately();
        Conductor().playMode = c.mode;
        // A looping song that only a fade ends.
        Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
        ASSERT_TRUE(sounds.Load("bgm_daily", 0, false, true));
        sounds.Play("bgm_daily", true);
        const auto ran = Play("ask", {"<t_say text=\"あ\">", "<asksave><behind>", "<next><t_answer id=\"0\">"}, 1);
        EXPECT_EQ(ran.back(), "asksave@1"); // the frame is handed back
        EXPECT_EQ(Conductor().stateId, 8);
        EXPECT_EQ(Conductor().playMode, c.after);
        EXPECT_EQ(Variable::PlayData::GetInstance()->jumpLock, c.stops); // a jump released by its button
        EXPECT_EQ(rig.Box()->state == Objects::TextBoxHidden, c.stops == 1);
        EXPECT_EQ(Variable::PlayData::GetInstance()->scriptLine, 2);
        // A save made now records the line after the tag.
        ASSERT_TRUE(IO::SaveManager::GetInstance()->SaveToSlot(8));
        EXPECT_EQ(Testing::QueryInt(IO::DataBaseManager::GetInstance()->GetSaveDataBase(),
                                    "SELECT scriptline FROM playdata WHERE id = 8"),
                  2);
        // The scene-wait state hands back to playing: the script goes on
        // behind the tag.
        rig.Frame(2);
        const std::vector<std::string> tail(rig.Dispatched().end() - 3, rig.Dispatched().end());
        EXPECT_EQ(tail, (std::vector<std::string>{"behind@1", "next@2", "t_answer@2"}));
        // Every sound fades out: 100 ms down to the fade floor, then the
        // sound manager's tail to silence, where it stops.
        for (int frames = 0; frames < 300 && sounds.Exists("bgm_daily") && !sounds.IsStopped("bgm_daily"); ++frames)
            rig.Frame();
        EXPECT_TRUE(!sounds.Exists("bgm_daily") || sounds.IsStopped("bgm_daily"));
        Conductor().Close();
    }
    // Without a current window nothing of it is touched.
    rig.Scene().currentTextBoxName = "none";
    Conductor().playMode = Scenario::PlayJump;
    Play("ask", {"<asksave>"}, 1);
    EXPECT_EQ(Conductor().playMode, Scenario::PlayNormal);
    EXPECT_EQ(Conductor().stateId, 8);
    Conductor().Close();
}

} // namespace
