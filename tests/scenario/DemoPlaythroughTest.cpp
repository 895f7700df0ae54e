#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SaveManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/scenario/DemoRun.h"
#include "tests/support/ScriptTags.h"

namespace {

using Testing::DemoRun;
using Mode = DemoRun::Mode;
using Pages = std::vector<std::string>;

// A backlog page's "voice|speaker|script|line|text" fields.
std::string PageField(const std::string& page, int index)
{
    std::istringstream split(page);
    std::string field;
    for (int i = 0; i <= index; ++i)
        std::getline(split, field, '|');
    return field;
}

Pages Branch(const std::string& name)
{
    const Variable::PlayData& play = Testing::Play();
    return Testing::TranscriptBranch(name, play.givenName, play.familyName);
}

// The 0-based line of the first source line of a demo script that starts
// with `text`.
int SourceLine(const std::string& script, const std::string& text)
{
    std::istringstream in(Testing::ReadFile(Testing::SourceDir() / "demo" / "scenario" / (script + ".txt")));
    int line = 0;
    for (std::string row; std::getline(in, row); ++line)
        if (row.rfind(text, 0) == 0)
            return line;
    ADD_FAILURE() << text << " is not in " << script;
    return -1;
}

// The pages a reader of the demo sees who takes the first item of the
// choice. Until this build has the choice lists, the choice is passed over:
// the script falls into the walk's label without its affection point, so
// the walk's page leads to the stay's end of the morning and to the evening
// that both branches share.
Pages ExpectedPages()
{
    const Pages walk = Branch("walk");
    if (Testing::ChoicesBuilt())
        return walk;
    const Pages stay = Branch("stay");
    Pages pages;
    for (const std::string& page : walk)
        if (PageField(page, 2) == "demo_01")
            pages.push_back(page);
    for (auto page = stay.rbegin(); page != stay.rend(); ++page)
        if (PageField(*page, 2) == "demo_01") {
            pages.push_back(*page);
            break;
        }
    for (const std::string& page : stay)
        if (PageField(page, 2) == "demo_02")
            pages.push_back(page);
    return pages;
}

// The expected pages that begin after a line of the first script.
Pages PagesAfter(int demo01Line)
{
    Pages after;
    for (const std::string& page : ExpectedPages())
        if (PageField(page, 2) != "demo_01" || std::stoi(PageField(page, 3)) > demo01Line)
            after.push_back(page);
    return after;
}

// What every run of the first scenario ends with: the title current and
// nothing of the scenario scene left, the variables its tags wrote (the
// system one also on disk after "save"), every tag dispatched, and a log
// without a script error.
void ExpectTheEnd(const DemoRun& run)
{
    EXPECT_TRUE(run.OnTitle()) << run.CurrentName();
    ASSERT_EQ(run.Manager().GetScenes().size(), 1u);
    EXPECT_EQ(run.Manager().GetScenes().front(), run.Current());

    EXPECT_EQ(Testing::ScriptValue("日付"), 2);
    EXPECT_GE(Testing::ScriptValue("おみくじ"), 0);
    EXPECT_LE(Testing::ScriptValue("おみくじ"), 2);
    EXPECT_EQ(Testing::ScriptValue("好感度"), Testing::ChoicesBuilt() ? 1 : 0);
    EXPECT_EQ(Testing::ScriptValue("シーン回想01"), 1);
    EXPECT_EQ(Testing::QueryFileInt(IO::DataBaseManager::GetInstance()->GetSaveDataBasePath(),
                                    "SELECT value FROM systemvariable WHERE name = 'シーン回想01'"),
              1);

    for (const std::string& tag : Testing::ScriptTags())
        if (Testing::TagsNotYetBuilt().count(tag) == 0 && tag != "test")
            EXPECT_GT(Testing::DispatchedTags().count(tag), 0u) << "<" << tag << "> never ran";
    EXPECT_EQ(Testing::DispatchedTags().count("test"), 0u);

    for (const std::string& message : run.UnexpectedMessages())
        ADD_FAILURE() << message;
}

struct RunCase {
    const char* name;
    Mode mode;
};

void PrintTo(const RunCase& run, std::ostream* out) { *out << run.name; }

class DemoPlaythroughRun : public testing::TestWithParam<RunCase> {};

// The first scenario from a new game to the title, in each play mode. Auto
// and SkipAll hold through the choice (selectstop 0), and only keys answer
// it; the jump button on the first page passes every page up to the next
// choice (the scene rebuilt from its selectitem block) and the rest is
// played as Normal.
TEST_P(DemoPlaythroughRun, TheFirstScenarioPlaysToTheTitle)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    const Mode mode = GetParam().mode;
    if (mode == Mode::Auto || mode == Mode::SkipAll)
        Testing::Preference().selectstop = 0;
    ASSERT_TRUE(run.NewGame());
    ASSERT_TRUE(run.PlayToEnd(mode)) << "stuck on " << run.CurrentName();

    ExpectTheEnd(run);
    Pages expected = ExpectedPages();
    if (mode == Mode::Jump) {
        // The page the button was pressed on, then those after the jump's
        // end: the choice, or until the choice lists exist the save point.
        const int stop = SourceLine("demo_01", Testing::ChoicesBuilt() ? "<select>" : "<asksave>");
        Pages jumped = {expected.front()};
        for (const std::string& page : PagesAfter(stop))
            jumped.push_back(page);
        expected = jumped;
    }
    EXPECT_EQ(Testing::BacklogPages(), expected);
    if (Testing::ChoicesBuilt())
        EXPECT_EQ(run.Choices(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, DemoPlaythroughRun,
                         testing::Values(RunCase{"Normal", Mode::Normal}, RunCase{"Auto", Mode::Auto},
                                         RunCase{"SkipAll", Mode::SkipAll}, RunCase{"Jump", Mode::Jump}),
                         [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// A quick save at the save point, played on, loaded and played to the end:
// the game resumes after "asksave", the fortune drawn before it stays, and
// the backlog starts again from the save point.
TEST(DemoPlaythrough, AQuickSaveAtTheSavePointLoadsAndPlaysToTheSameEnd)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame());
    const auto waitsAfterSavePoint = [&] {
        return Testing::DispatchedTags().count("asksave") != 0 && run.Scenario() != nullptr &&
               run.Scenario()->GetConductor().stateId == 5;
    };
    ASSERT_TRUE(run.PlayUntil(Mode::Normal, waitsAfterSavePoint));
    ASSERT_FALSE(run.OnTitle());
    const int savePoint = SourceLine("demo_01", "<asksave>");
    EXPECT_EQ(Testing::Play().scriptLine, savePoint + 1);
    const int quickId = IO::SaveManager::GetQuickSaveId();
    run.Scenario()->OnToolbarButton("tbU_QSAVE");
    const int fortune = Testing::ScriptValue("おみくじ");

    // Two pages on, into the evening.
    const size_t readAtSave = Testing::BacklogPages().size();
    ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] { return Testing::BacklogPages().size() >= readAtSave + 2; }));
    ASSERT_FALSE(run.OnTitle());
    ASSERT_TRUE(IO::SaveManager::GetInstance()->LoadSlot(quickId));
    EXPECT_TRUE(Testing::BacklogPages().empty());
    ASSERT_TRUE(run.PlayToEnd(Mode::Normal));

    ExpectTheEnd(run);
    EXPECT_EQ(Testing::ScriptValue("おみくじ"), fortune);
    EXPECT_EQ(Testing::BacklogPages(), PagesAfter(savePoint));
}

// The script on the start scene's F7: one page, then "test" stops the
// scenario where it stands; the scene stays and nothing after it runs.
TEST(DemoPlaythrough, TheTestScriptStopsOnItsTestTag)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame("demo_test"));
    ASSERT_TRUE(run.PlayToEnd(Mode::Normal));
    ASSERT_TRUE(run.Stopped());
    EXPECT_EQ(Testing::DispatchedTags().count("test"), 1u);
    EXPECT_EQ(Testing::DispatchedTags().count("monologue"), 0u);
    run.Frame(30);
    EXPECT_TRUE(run.Stopped());
    EXPECT_EQ(Testing::BacklogPages(),
              Pages{"|少女|demo_test|" + std::to_string(SourceLine("demo_test", "＠少女")) +
                    "|「ここは試しの台本。ここまでで止まるよ」"});
    for (const std::string& message : run.UnexpectedMessages())
        ADD_FAILURE() << message;
}

// The second scenario on its own, page by page into the backlog: text,
// window and sound tags on every page.
TEST(DemoPlaythrough, TheEveningPagesReachTheBacklogAsWritten)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame("demo_02"));
    ASSERT_TRUE(run.PlayToEnd(Mode::Normal));
    Pages expected;
    for (const std::string& page : Branch("walk"))
        if (PageField(page, 2) == "demo_02")
            expected.push_back(page);
    EXPECT_EQ(Testing::BacklogPages(), expected);
    for (const std::string& message : run.UnexpectedMessages())
        ADD_FAILURE() << message;
}

} // namespace
