#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <sstream>

#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "tests/scenario/ScenarioRig.h"

namespace {

// What a headless run of the demo may log: the rig makes its own scene in
// place of the demo's first, and its clock runs far ahead of the movie pair
// of "場面転換開始", whose movies play in real time (the movie transition is
// tested against its real movies with the effects), so their effect wait
// runs out.
bool ExpectedOnTheRig(const std::string& message)
{
    const bool moviePair = message.find("\"場面転換開始\"") != std::string::npos ||
                           message.find("\"場面転換終了\"") != std::string::npos;
    return message.find("create start scene failed") != std::string::npos ||
           (moviePair && message.find("did not let the scenario go on") != std::string::npos);
}

// The backlog's records as "voice|speaker|script|text", without the page's
// last line break.
std::vector<std::string> BacklogPages()
{
    const Scenario::HistoryManager& history = *Scenario::HistoryManager::GetInstance();
    const auto count = static_cast<unsigned int>(history.GetCount());
    std::vector<std::string> read;
    for (unsigned int k = 0; k < count; ++k) {
        // A page read starts only where four records remain.
        const unsigned int start = count < 4 ? 0 : std::min(k, count - 4);
        std::vector<Scenario::HistoryEntry> page;
        if (history.ReadPage(start, page) <= k - start)
            break;
        const Scenario::HistoryEntry& entry = page[k - start];
        std::string text = entry.text.substr(0, entry.text.size() - 1);
        if (text.size() >= 4 && text.compare(text.size() - 4, 4, "<br>") == 0)
            text.resize(text.size() - 4);
        read.push_back(entry.voice + "|" + entry.speaker + "|" + entry.scriptFile + "|" + text);
    }
    return read;
}

// The pages of one branch of the transcript as the backlog keeps them:
// "voice|speaker|script|text", the player's names put in.
std::vector<std::string> TranscriptBranch(const std::string& branch, const std::string& given,
                                          const std::string& family)
{
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    std::istringstream in(Testing::ReadFile(Testing::SourceDir() / "demo" / "scenario" / "transcript.tsv"));
    std::vector<std::string> pages;
    bool inBranch = false;
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#')
            continue;
        if (row[0] == '[') {
            inBranch = row == "[" + branch + "]";
            continue;
        }
        if (!inBranch)
            continue;
        std::vector<std::string> fields;
        std::istringstream split(row);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        std::string speaker = fields[1] == "%name%" ? "__heroine__" : replace(fields[1], "%name%", given);
        std::string text = replace(replace(replace(fields[4], "\\n", "<br>"), "%name%", given), "%family%", family);
        pages.push_back(fields[0] + "|" + speaker + "|" + fields[2] + "|" + text);
    }
    return pages;
}

// The demo's first scenario from its first line to its end, in Normal mode
// with a click at every wait, on whatever commands exist: a tag without one
// is passed over.
TEST(DemoPlaythrough, TheFirstScenarioPlaysToItsEnd)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    const std::string script = Setting::SettingManager::GetInstance()->System.StartScriptFile;
    ASSERT_FALSE(script.empty());
    rig.Start(script);
    const auto reachedEnd = [&] {
        return !rig.Dispatched().empty() && rig.Dispatched().back().rfind("scenarioend@", 0) == 0;
    };
    int frames = 0;
    for (; frames < 20000 && !reachedEnd(); ++frames) {
        Testing::PlayerTurn(rig);
        rig.Frame();
    }
    EXPECT_TRUE(reachedEnd()) << "stopped in state " << rig.Conductor().stateId << " after " << frames << " frames";
    // Lines of the whole script went through the executor, the last one the end.
    EXPECT_GT(rig.Dispatched().size(), 100u);
    // From the start-up on: the windows, the mode indicators and the
    // event-picture buttons all exist. (The rig makes its own scene in place
    // of the demo's first, which the test program does not hold.)
    for (const std::string& message : rig.log.Messages())
        if (!ExpectedOnTheRig(message))
            ADD_FAILURE() << message;

    // The pages before the choice went to the backlog as the reader saw them.
    const std::vector<std::string> read = BacklogPages();
    const Variable::PlayData& play = *Variable::PlayData::GetInstance();
    const std::vector<std::string> walk = TranscriptBranch("walk", play.givenName, play.familyName);
    ASSERT_GE(read.size(), 4u);
    ASSERT_GE(walk.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(read.begin(), read.begin() + 4),
              std::vector<std::string>(walk.begin(), walk.begin() + 4));
}

// The second scenario, which both branches end with, page by page into the
// backlog: text, window and sound tags on every page.
TEST(DemoPlaythrough, TheEveningPagesReachTheBacklogAsWritten)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    Variable::PlayData::GetInstance()->givenName = "ゆう";
    rig.log.Clear();
    rig.Start("demo_02");
    for (int frames = 0; frames < 20000 && rig.Conductor().stateId != 0 &&
                         (rig.Dispatched().empty() || rig.Dispatched().back().rfind("scenarioend@", 0) != 0);
         ++frames) {
        Testing::PlayerTurn(rig);
        rig.Frame();
    }
    std::vector<std::string> expected;
    for (const std::string& page : TranscriptBranch("walk", "ゆう", ""))
        if (page.find("|demo_02|") != std::string::npos)
            expected.push_back(page);
    EXPECT_EQ(BacklogPages(), expected);
    for (const std::string& message : rig.log.Messages())
        if (!ExpectedOnTheRig(message))
            ADD_FAILURE() << message;
    // The night's end: both choices and the three called scenes ran, the
    // script went on after each.
    std::vector<std::string> ending;
    for (const std::string& element : rig.Dispatched())
        for (const char* tag : {"/select@", "messageboard@", "/shikon@", "movie@", "ending@"})
            if (element.rfind(tag, 0) == 0)
                ending.push_back(tag);
    EXPECT_EQ(ending, (std::vector<std::string>{"/select@", "messageboard@", "/shikon@", "movie@", "ending@"}));
    EXPECT_EQ(rig.Dispatched().back().rfind("scenarioend@", 0), 0u);
}

} // namespace
