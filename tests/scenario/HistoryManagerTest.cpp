/*
 * Tests for the scenario backlog. HistoryManager::Add writes each record as one tab-separated line
 * in a single log, holding voice, speaker, script file, line number and text. ReadPage parses
 * pages of up to four records back out of that log through ParseEntry. The unit tests cover field
 * cleaning, the rule for where a page may start, and how pieces without fields are read. The last
 * test plays a script on the scenario rig and checks that each finished page also gets a return
 * point in the history database, that Clear drops both, and that a loaded save starts empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/SaveManager.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Scenario::HistoryEntry;
using Scenario::HistoryManager;

// Records numbered by their text: "p0", "p1", ...
void AddPages(HistoryManager& history, int count)
{
    // Record k carries k as its line number, so a page read from first must show line first + i.
    for (int k = 0; k < count; ++k)
        history.Add("p" + std::to_string(k), "v", "s", "f", k);
}

// Keeps only each entry's text, trailing line feed included, so whole pages compare in one check.
std::vector<std::string> Texts(const std::vector<HistoryEntry>& list)
{
    std::vector<std::string> texts;
    for (const HistoryEntry& entry : list)
        texts.push_back(entry.text);
    return texts;
}

TEST(HistoryManagerTest, RecordsKeepTheirFieldsAndThePageRules)
{
    HistoryManager history;
    // %name% given as speaker is stored as __heroine__.
    history.Add("一\n\n\n二\n\n\n\n三", "A0001", "%name%", "demo_01", 12);
    std::vector<HistoryEntry> page;
    ASSERT_EQ(history.ReadPage(0, page), 1u);
    EXPECT_EQ(page[0].voice, "A0001");
    EXPECT_EQ(page[0].speaker, "__heroine__");
    EXPECT_EQ(page[0].scriptFile, "demo_01");
    EXPECT_EQ(page[0].line, 12);
    // Three line feeds become two, four become two; those left are the
    // page's own break markup, and the record ends with its line feed.
    EXPECT_EQ(page[0].text, "一<br><br>二<br><br>三\n");
    EXPECT_EQ(std::string(history.GetLog()), "A0001\t__heroine__\tdemo_01\t12\t一<br><br>二<br><br>三\n");
    // GetLength is the byte size of the whole log, not a count of characters.
    EXPECT_EQ(history.GetLength(), static_cast<int>(std::string(history.GetLog()).size()));
}

TEST(HistoryManagerTest, SeparatorsInAFieldNeverSplitARecord)
{
    HistoryManager history;
    // Tabs and line feeds in voice, speaker and file become spaces. In the text, line feeds and
    // carriage returns become <br> while tabs stay. Because text is the last field, its tab still
    // reads back whole, and the count stays 2.
    history.Add("a\tb\nc\r", "v\to\nice", "sp\teak\ner", "fi\tle\n", -7);
    history.Add("next", "", "__monologue__", "f", 1);
    EXPECT_EQ(history.GetCount(), 2);
    std::vector<HistoryEntry> page;
    ASSERT_EQ(history.ReadPage(0, page), 2u);
    EXPECT_EQ(page[0].voice, "v o ice");
    EXPECT_EQ(page[0].speaker, "sp eak er");
    EXPECT_EQ(page[0].scriptFile, "fi le ");
    EXPECT_EQ(page[0].line, -7);
    EXPECT_EQ(page[0].text, "a\tb<br>c<br>\n");
    EXPECT_EQ(page[1].speaker, "__monologue__");
    EXPECT_EQ(page[1].text, "next\n");
}

TEST(HistoryManagerTest, PagesStartOnlyWhereFourRecordsRemain)
{
    struct Case {
        int records;
        unsigned int first;
        std::vector<std::string> texts;
    };
    // A start of 0 returns whatever is there, up to four records. Any other start needs four
    // records from it on, so 10 records allow starts up to 6, and 3 records allow none past 0. The
    // two largest starts would wrap past zero if four were added, and still give nothing.
    const std::vector<Case> cases = {
        {0, 0, {}},
        {3, 0, {"p0\n", "p1\n", "p2\n"}},
        {3, 1, {}},
        {10, 0, {"p0\n", "p1\n", "p2\n", "p3\n"}},
        {10, 6, {"p6\n", "p7\n", "p8\n", "p9\n"}},
        {10, 7, {}},
        {10, 0xFFFFFFFFu, {}},
        {10, 0xFFFFFFFDu, {}},
    };
    for (const Case& c : cases) {
        HistoryManager history;
        AddPages(history, c.records);
        std::vector<HistoryEntry> page;
        const size_t read = history.ReadPage(c.first, page);
        EXPECT_EQ(Texts(page), c.texts) << c.records << " records from " << c.first;
        EXPECT_EQ(read, c.texts.size());
        for (size_t i = 0; i < page.size(); ++i)
            EXPECT_EQ(page[i].line, static_cast<int>(c.first + i));
    }
}

TEST(HistoryManagerTest, ReadPageAppendsToTheCallersList)
{
    HistoryManager history;
    AddPages(history, 5);
    std::vector<HistoryEntry> list(1);
    // ReadPage returns the list's size after appending, not how many it read: the one entry
    // already there plus p1 to p4 makes 5, and p1 lands at index 1.
    EXPECT_EQ(history.ReadPage(1, list), 5u);
    EXPECT_EQ(list[1].text, "p1\n");
}

TEST(HistoryManagerTest, ParseEntryTakesAPieceWithoutFieldsAsText)
{
    std::vector<HistoryEntry> list(2);
    list[0].text = "plain\n";
    // The fourth field x12 is not a number, so line stays 0, and the text is everything after the
    // fourth tab.
    list[1].text = "v\ts\tf\tx12\tt\n";
    HistoryManager::ParseEntry(list);
    EXPECT_EQ(list[0].text, "plain\n");
    EXPECT_EQ(list[0].line, 0);
    EXPECT_TRUE(list[0].speaker.empty());
    EXPECT_EQ(list[1].line, 0); // no number where the line stands
    EXPECT_EQ(list[1].text, "t\n");
}

// Pages played on the real scenario scene: each finished page is a record,
// record k with its return point 500 + k in the history database; Clear
// empties both and numbering starts again.
TEST(HistoryManagerTest, PagesPairWithReturnPointsAndClearDropsBoth)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    HistoryManager* history = HistoryManager::GetInstance();
    ASSERT_NE(history, nullptr);
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    ASSERT_NE(databases, nullptr);
    auto returnPoints = [&] {
        std::vector<int> ids;
        auto select = databases->GetHistoryDataBase().Prepare("SELECT id FROM playdata ORDER BY id");
        while (select != nullptr && select->Step())
            ids.push_back(select->GetColumnInt(0));
        return ids;
    };
    // Message speed is held at 0 for this run and unset afterwards, so later tests get the normal
    // source.
    Objects::Text::SetMessageSpeedSource([] { return 0; });
    rig.WriteScript("pages", {"＠少女", "一ページ目", "<pb>", "二ページ目", "<pb>", "三", "<pb>"});
    rig.Start("pages");
    // Clicks whenever the conductor's stateId is 5 and stops at three records; the 600-frame cap
    // makes a stuck script fail instead of hanging.
    for (int frames = 0; frames < 600 && history->GetCount() < 3; ++frames) {
        if (rig.Conductor().stateId == 5)
            rig.Click();
        rig.Frame();
    }
    Objects::Text::SetMessageSpeedSource(nullptr);
    ASSERT_EQ(history->GetCount(), 3);
    EXPECT_EQ(returnPoints(), (std::vector<int>{500, 501, 502}));
    std::vector<HistoryEntry> page;
    ASSERT_EQ(history->ReadPage(0, page), 3u);
    EXPECT_EQ(page[0].speaker, "少女");
    EXPECT_EQ(page[0].scriptFile, "pages");
    EXPECT_EQ(page[0].line, 0); // the speaker line, counted from 0
    EXPECT_EQ(page[0].text, "一ページ目<br>\n");
    EXPECT_EQ(page[2].text, "三<br>\n");

    // Clear empties both the backlog and the return points and sets the next history id back to
    // 500, so the next saved record gets 500 again.
    history->Clear();
    EXPECT_EQ(history->GetCount(), 0);
    EXPECT_TRUE(returnPoints().empty());
    EXPECT_EQ(IO::SaveManager::GetInstance()->GetNextHistoryId(), 500);
    history->Add("again", "", "", "pages", 0);
    IO::SaveManager::GetInstance()->SaveHistory();
    EXPECT_EQ(returnPoints(), (std::vector<int>{500}));

    // A loaded save starts with an empty backlog and no return points.
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    // Saving to the first quick slot and loading it back leaves the backlog and the return points
    // empty.
    ASSERT_TRUE(saves.SaveToSlot(IO::SaveManager::kFirstQuickSaveId));
    ASSERT_TRUE(saves.LoadSlot(IO::SaveManager::kFirstQuickSaveId));
    EXPECT_EQ(history->GetCount(), 0);
    EXPECT_TRUE(returnPoints().empty());
}

} // namespace
