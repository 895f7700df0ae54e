/*
 * Exercises the glossary screen against a tips table written into the game database. GlossaryRows
 * builds the rows, and OpenGlossary sets the item and tab counts, marks every term read through
 * its system variable and opens the scene over the current one. The tests then drive tabs, the
 * scrollbar, the wheel and clicks, and read the state back through the layout's named children and
 * the scene's item controls. The cases cover an empty kana type, scroll bounds, read marks, counts
 * out of range, the demo's own rows and a missing table.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "controls/WordItem.h"
#include "data/SettingManager.h"
#include "objects/BoardObject.h"
#include "screens/WordScene.h"
#include "tests/screens/ExtrasRig.h"
#include "util/StringUtility.h"

namespace {

using Scenes::WordScene;
using Testing::ScreenRig;
using Testing::SetSystem;
using Testing::System;

// Ten terms in the first tab, none in the second, eleven in the third and
// twenty-five in the fourth; the variables count up as "w<tab>_<n>".
std::string GlossaryRows()
{
    // Seven columns; the seventh, explain2, is filled only for the second term of each kana type,
    // so the reading test can see it take the explanation's place.
    std::string sql = "CREATE TABLE tips (id INTEGER, kanatype INTEGER, kana TEXT, word TEXT, explain TEXT,"
                      " variablename TEXT, explain2 TEXT);";
    // Indexes are kanatype values 0 to 3; the empty second type is what makes its tab hide and the
    // later tabs close up.
    const int counts[4] = {10, 0, 11, 25};
    for (int tab = 0; tab < 4; ++tab)
        for (int n = 0; n < counts[tab]; ++n) {
            const std::string name = "w" + std::to_string(tab) + "_" + std::to_string(n);
            // The kana is padded to two digits so that string order equals number order: 5 gives
            // "k05" and 12 gives "k12".
            const std::string kana = (n < 10 ? "k0" : "k") + std::to_string(n);
            // Every row has id 0; for w3_1 the word is "term w3_1", the explanation "about w3_1",
            // the variable "w3_1" and explain2 "other w3_1".
            sql += "INSERT INTO tips VALUES (0, " + std::to_string(tab) + ", '" + kana + "', 'term " + name +
                   "', 'about " + name + "', '" + name + "', " + (n == 1 ? "'other " + name + "'" : "''") + ");";
        }
    return sql;
}

class WordSceneTest : public ::testing::Test {
protected:
    // words and tabs go to the settings the scene reads for its item controls and tab buttons;
    // demoRows keeps the game database's own table and leaves the variables unset.
    WordScene* OpenGlossary(ScreenRig& rig, uint32_t words = 10, uint32_t tabs = 4, bool demoRows = false)
    {
        Setting::SettingManager::GetInstance()->Special.TipsWordsCount = words;
        Setting::SettingManager::GetInstance()->Special.TipsPageCount = tabs;
        if (!demoRows) {
            if (!Testing::UseGameDataBase(GlossaryRows()))
                return nullptr;
            // These counts must match GlossaryRows. Value 2 is the read state: the reading test
            // shows 1 gives a term its new mark and 0 locks it.
            const int counts[4] = {10, 0, 11, 25};
            for (int tab = 0; tab < 4; ++tab)
                for (int n = 0; n < counts[tab]; ++n)
                    SetSystem("w" + std::to_string(tab) + "_" + std::to_string(n), 2);
        }
        // The current scene is passed as the opener, which the back button returns to in the
        // counts test.
        auto* glossary = rig.Open<WordScene>("WordScene", rig.Current());
        rig.Settle();
        return glossary;
    }
    static Controls::Button* Tab(WordScene* glossary, int n)
    {
        // Tabs are numbered from 1; dynamic_cast yields null when the child is missing or not a
        // button.
        return dynamic_cast<Controls::Button*>(glossary->GetLayout().FindChild(Utility::AppendTwoDigits("word_", n)));
    }
    static bool ScrollShown(WordScene* glossary)
    {
        const Objects::Object* scroll = glossary->GetLayout().FindChild("word_scroll");
        // A missing scrollbar counts as hidden.
        return scroll != nullptr && scroll->visible != 0;
    }
    static int ItemsShown(WordScene* glossary)
    {
        int shown = 0;
        // Counts visible item controls, not rows: a tab with more rows than items still shows at
        // most the item count.
        for (const auto& item : glossary->GetItems())
            shown += item->visible != 0 ? 1 : 0;
        return shown;
    }
};

TEST_F(WordSceneTest, TabsCloseTheGapsOfEmptyKanaTypes)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    WordScene* glossary = OpenGlossary(rig);
    ASSERT_NE(glossary, nullptr);
    EXPECT_EQ(Tab(glossary, 1)->visible, 1);
    EXPECT_EQ(Tab(glossary, 2)->visible, 0);
    // The layout's tabs stand 104 apart from x 40: the third and fourth
    // move left by one spacing.
    EXPECT_EQ(static_cast<int>(Tab(glossary, 3)->x), 144);
    EXPECT_EQ(static_cast<int>(Tab(glossary, 4)->x), 248);
    EXPECT_EQ(Tab(glossary, 1)->checked, 1);
    struct Case {
        int tab;
        int rows;
        bool scroll;
        int shown;
    } cases[] = {{1, 10, false, 10}, {3, 11, true, 10}, {4, 25, true, 10}, {1, 10, false, 10}};
    for (const Case& c : cases) {
        glossary->SelectTab(Tab(glossary, c.tab));
        EXPECT_EQ(static_cast<int>(glossary->GetRows().size()), c.rows) << c.tab;
        EXPECT_EQ(ScrollShown(glossary), c.scroll) << c.tab;
        EXPECT_EQ(ItemsShown(glossary), c.shown) << c.tab;
        EXPECT_EQ(Tab(glossary, c.tab)->checked, 1);
    }
    // Mend: a tab without rows hides every item rather than leaving the
    // previous tab's titles shown and dead.
    glossary->ShowTab(1);
    EXPECT_EQ(ItemsShown(glossary), 0);
    EXPECT_FALSE(ScrollShown(glossary));
}

TEST_F(WordSceneTest, TheKnobAndTheWheelScrollTheList)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    WordScene* glossary = OpenGlossary(rig);
    ASSERT_NE(glossary, nullptr);
    glossary->SelectTab(Tab(glossary, 4));
    auto* scroll = dynamic_cast<Controls::Scrollbar*>(glossary->GetLayout().FindChild("word_scroll"));
    ASSERT_NE(scroll, nullptr);
    // 7.5 plus one half, truncated.
    scroll->SetValue(0.5);
    glossary->OnScrollChanged(scroll);
    EXPECT_EQ(glossary->GetFirstShown(), 8);
    EXPECT_EQ(glossary->GetItems()[0]->variableName, "w3_8");
    // One row per notch, between 0 and 15; three notches in one frame.
    rig.Wheel(-3);
    rig.Frame(2);
    EXPECT_EQ(glossary->GetFirstShown(), 11);
    glossary->OnWheel(-120);
    EXPECT_EQ(glossary->GetFirstShown(), 12);
    // Forty notches would pass the end and clamp at 15, which puts the knob at 1.0.
    glossary->OnWheel(-40 * 120);
    EXPECT_EQ(glossary->GetFirstShown(), 15);
    EXPECT_FLOAT_EQ(scroll->GetValue(), 1.0f);
    for (int i = 0; i < 20; ++i)
        glossary->OnWheel(120);
    EXPECT_EQ(glossary->GetFirstShown(), 0);
    // A zero delta leaves the position alone.
    glossary->OnWheel(0);
    EXPECT_EQ(glossary->GetFirstShown(), 0);
    // Ten rows for ten items: nothing to scroll, no division by zero.
    glossary->SelectTab(Tab(glossary, 1));
    glossary->OnWheel(-120);
    EXPECT_EQ(glossary->GetFirstShown(), 0);
}

TEST_F(WordSceneTest, ReadingATermShowsItAndMarksItRead)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    WordScene* glossary = OpenGlossary(rig);
    ASSERT_NE(glossary, nullptr);
    // w3_1 becomes unread and w3_2 locked; w3_0 stays read, so item 0 has no mark.
    SetSystem("w3_1", 1);
    SetSystem("w3_2", 0);
    glossary->SelectTab(Tab(glossary, 4));
    Controls::WordItem* fresh = glossary->GetItems()[1].get();
    ASSERT_NE(fresh->GetNewMark(), nullptr);
    EXPECT_EQ(fresh->GetNewMark()->alpha, 255);
    EXPECT_EQ(glossary->GetItems()[0]->GetNewMark()->alpha, 0);

    // A real click on the fresh term's title.
    rig.Click(static_cast<int>(fresh->x + fresh->GetTitle().x) + 4, static_cast<int>(fresh->y + fresh->GetTitle().y) + 3);
    rig.Frame(2);
    EXPECT_EQ(glossary->GetSelectedRow(), 1);
    EXPECT_EQ(System("w3_1"), 2);
    EXPECT_EQ(fresh->GetNewMark()->alpha, 0);
    EXPECT_EQ(fresh->selected, 1);
    // Column 6 replaces the explanation when it is not empty.
    EXPECT_EQ(glossary->GetTitleText().text, "term w3_1");
    EXPECT_EQ(glossary->GetExplanationText().text, "other w3_1");

    // A locked term clears the texts and keeps the selection.
    glossary->OnWordClick(glossary->GetItems()[2].get());
    EXPECT_EQ(glossary->GetSelectedRow(), 1);
    EXPECT_EQ(glossary->GetTitleText().GetLetterCount(), 0u);
    EXPECT_EQ(System("w3_2"), 0);

    // Scrolled off, the cursor goes; scrolled back, it returns.
    glossary->OnWheel(-120);
    glossary->OnWheel(-120);
    for (const auto& item : glossary->GetItems())
        EXPECT_EQ(item->selected, 0);
    EXPECT_EQ(glossary->GetItems()[0]->variableName, "w3_2");
    // One notch back puts row 1 in item 0, another in item 1.
    glossary->OnWheel(120);
    EXPECT_EQ(glossary->GetItems()[0]->selected, 1);
    glossary->OnWheel(120);
    EXPECT_EQ(glossary->GetItems()[1]->selected, 1);
}

TEST_F(WordSceneTest, CountsOfZeroAndAboveNinetyNine)
{
    // A count of zero is logged and kept; a count above 99 is logged and items stop at 99, as
    // 4000000000 shows, the value still fitting in uint32_t.
    struct Case {
        uint32_t words;
        uint32_t tabs;
        size_t items;
        const char* log;
    } cases[] = {
        {0, 4, 0, "WordScene: 0 word items and 4 tabs"},
        {10, 0, 10, "WordScene: 10 word items and 0 tabs"},
        {4000000000u, 4, 99, "TipsWordsCount 4000000000 outside 0..99"},
        {10, 500, 10, "TipsPageCount 500 outside 0..99"},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        // Taken before the glossary opens so the way back can be checked against it.
        Scenes::Scene* opener = rig.Current();
        WordScene* glossary = OpenGlossary(rig, c.words, c.tabs);
        ASSERT_NE(glossary, nullptr);
        EXPECT_EQ(glossary->GetItems().size(), c.items) << c.log;
        EXPECT_TRUE(rig.log.Contains(c.log)) << c.log;
        // Still left by its way back.
        ASSERT_TRUE(rig.ClickChild("!_back"));
        rig.Frame(Controls::Button::ZoomUpdates + 2);
        rig.Settle();
        EXPECT_EQ(rig.Current(), opener) << c.log;
    }
}

// The demo's glossary: the first kana type holds eleven, the second three.
TEST_F(WordSceneTest, TheDemoGlossaryAndAMissingTable)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    // The game database keeps its own tips table here, with three tabs.
    WordScene* glossary = OpenGlossary(rig, 10, 3, true);
    ASSERT_NE(glossary, nullptr);
    EXPECT_EQ(glossary->GetRows().size(), 11u);
    EXPECT_TRUE(ScrollShown(glossary));
    EXPECT_EQ(Tab(glossary, 2)->visible, 1);
    // Closes the first glossary before the database under it is replaced.
    glossary->Back(nullptr);
    rig.Settle();
    // Empty SQL leaves a database with no tips table.
    ASSERT_TRUE(Testing::UseGameDataBase(""));
    glossary = OpenGlossary(rig, 10, 3, true);
    ASSERT_NE(glossary, nullptr);
    EXPECT_EQ(ItemsShown(glossary), 0);
    EXPECT_TRUE(rig.log.Contains("WordScene: table tips not readable"));
}

} // namespace
