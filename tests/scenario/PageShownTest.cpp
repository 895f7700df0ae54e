#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "objects/TextBox.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/ExtrasSupport.h"
#include "screens/HistoryScene.h"
#include "screens/NewGame.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/DemoRun.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Testing::DemoRun;
using Testing::Picture;
using Testing::ScenarioRig;

Picture Shot(ScenarioRig& rig)
{
    rig.DrawFrame();
    return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
}

// Pixels the page's letters put on the frame: the frame as the player sees
// it against the same frame drawn without them. Nothing when a cover hides
// the window or the window is not drawn.
int TextPixels(ScenarioRig& rig, Objects::TextBox& box)
{
    const Picture seen = Shot(rig);
    std::vector<std::unique_ptr<Objects::TextLetter>> letters;
    std::swap(letters, box.body.letters);
    const Picture bare = Shot(rig);
    std::swap(letters, box.body.letters);
    int drawn = 0;
    for (size_t i = 0; i < seen.argb.size(); ++i)
        drawn += seen.argb[i] == bare.argb[i] ? 0 : 1;
    return drawn;
}

// The page stands whole: waiting for its click, every letter out, the window
// opened to the end.
bool PageStands(Scenes::ScenarioScene* scene)
{
    const Objects::TextBox* box = scene != nullptr ? scene->GetCurrentTextBox() : nullptr;
    return box != nullptr && scene->GetConductor().stateId == 5 && box->body.IsRevealed() &&
           box->state == Objects::TextBoxShown && box->alpha == 255;
}

// Frames, clicking once through each key wait, until the page stands, and a
// few more.
bool UntilPageStands(ScenarioRig& rig, Scenes::ScenarioScene& scene)
{
    for (int i = 0; i < 2000 && !PageStands(&scene); ++i) {
        if (scene.GetConductor().stateId == 2) {
            rig.Click();
            rig.Frame(2);
        }
        rig.Frame();
    }
    rig.Frame(3);
    return PageStands(&scene);
}

// The index of the first pixel whose colour differs, -1 for none.
int FirstDifference(const Picture& a, const Picture& b)
{
    if (a.argb.size() != b.argb.size())
        return 0;
    for (size_t i = 0; i < a.argb.size(); ++i)
        if ((a.argb[i] & 0x00FFFFFFu) != (b.argb[i] & 0x00FFFFFFu))
            return static_cast<int>(i);
    return -1;
}

// Each page on its own background, so that a load onto the wrong page shows
// on the frame whichever of the text and the picture it gets wrong.
const std::vector<std::string> kPages = {
    "<textboxtype type=\"dialogue\">",
    "<set position=\"背景下\" object=\"bg_demo.png\" section=\"center,middle\">",
    "＠少女",
    "「話す人の頁」",
    "<pb>",
    "<set position=\"背景下\" object=\"bg_room.png\" section=\"center,middle\">",
    "<textboxtype type=\"monologue\">",
    "窓を替えて語る頁。",
    "<pb>",
    "<set position=\"背景下\" object=\"bg_market.png\" section=\"center,middle\">",
    "何もつかずに語る頁。",
    "<pb>",
    "<set position=\"背景下\" object=\"bg_night.jpg\" section=\"center,middle\">",
    "キーを待つ前の行。",
    "<wait key=\"true\">",
    "キーを待った後の行。",
    "<pb>",
    "<set position=\"背景下\" object=\"bg_demo.png\" section=\"center,middle\">",
    "＠少女",
    "「最後の頁」",
    "<pb>",
    "<test>",
};

// A new game's first page is narration; the run before it stopped far past
// the new script's end.
const std::vector<std::string> kFresh = {
    "<textboxtype type=\"monologue\">",
    "<set position=\"背景下\" object=\"bg_room.png\" section=\"center,middle\">",
    "新しい物語の最初の頁。",
    "<pb>",
    "<set position=\"背景下\" object=\"bg_market.png\" section=\"center,middle\">",
    "＠少女",
    "「次の頁」",
    "<pb>",
    "<test>",
};

// The demo's story opens so: music and a fade from black, then narration in
// the window the tag switches to, as the page's first text line.
const std::vector<std::string> kStoryOpening = {
    "<bgm name=\"bgm_daily\"><effect name=\"フェードアウト開始\" argument=\"000000\">",
    "<set position=\"背景下\" object=\"bg_demo.png\" section=\"center,middle\">",
    "<effect name=\"フェードアウト終了\">",
    "<wait time=\"400\">",
    "",
    "<textboxtype type=\"monologue\">",
    "朝の光が、カーテンのすき間から差している。",
    "目覚まし時計の針は、もう十時を指していた。",
    "<pb>",
    "",
    "<textboxtype type=\"dialogue\">",
    "<set position=\"背景下\" object=\"bg_room.png\" section=\"center,middle\">",
    "＠少女",
    "「次の頁」",
    "<pb>",
    "<test>",
};

std::vector<std::string> FinishedRun()
{
    std::vector<std::string> lines(30, "// the story so far");
    for (const char* line :
         {"<textboxtype type=\"dialogue\">", "＠少女", "「前の物語の終わり」", "<pb>", "<test>"})
        lines.emplace_back(line);
    return lines;
}

struct SaveCase {
    const char* name;
    // A run played to its end before the script starts.
    bool afterFinishedRun;
    const std::vector<std::string>* script;
    // The page to save on, counted from 0 by its end wait.
    int page;
    // The line the page resumes at.
    int line;
    // The line its backlog record and read mark are keyed on.
    int keyLine;
    // The key is a text line, so the page, once read, is found read: SKIP
    // passes it. A page keyed on a bare text line carries no mark.
    bool marked;
};

void PrintTo(const SaveCase& row, std::ostream* out) { *out << row.name; }

class SaveOnPage : public testing::TestWithParam<SaveCase> {};

// A save on a page, the game played on to the next page, the save loaded:
// the frame shows the page that was saved, its text and its background.
TEST_P(SaveOnPage, TheLoadShowsTheSavedPage)
{
    const SaveCase& row = GetParam();
    ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    Testing::Preference().messagespeed = ScenarioRig::FastLetters();
    rig.WriteScript("story", *row.script);
    if (row.afterFinishedRun) {
        rig.WriteScript("before", FinishedRun());
        rig.Start("before");
        ASSERT_TRUE(rig.FrameUntil([&] {
            if (rig.Conductor().stateId == 5)
                rig.Click();
            return rig.Conductor().stateId == 0;
        }));
    }
    rig.Start("story");
    for (int page = 0; page <= row.page; ++page) {
        if (page > 0)
            rig.Click();
        rig.Frame(2);
        ASSERT_TRUE(UntilPageStands(rig, rig.Scene())) << "page " << page;
    }
    EXPECT_EQ(Testing::Play().scriptLine, row.line);
    EXPECT_EQ(rig.Box()->pageScriptLine, row.keyLine);
    ASSERT_GT(TextPixels(rig, *rig.Box()), 50) << "the saved page shows no text";
    const Picture saved = Shot(rig);
    ASSERT_FALSE(Testing::BacklogPages().empty());
    const std::string record = Testing::BacklogPages().back();
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    const int slot = IO::SaveManager::GetQuickSaveId();
    ASSERT_TRUE(saves.SaveToSlot(slot));

    rig.Click();
    rig.Frame(2);
    ASSERT_TRUE(UntilPageStands(rig, rig.Scene()));
    ASSERT_NE(FirstDifference(Shot(rig), saved), -1) << "the next page looks like the saved one";

    ASSERT_TRUE(saves.LoadSlot(slot));
    ASSERT_TRUE(UntilPageStands(rig, rig.Scene()));
    EXPECT_EQ(FirstDifference(Shot(rig), saved), -1);
    for (const std::string& message : rig.log.Messages())
        EXPECT_EQ(message.find("scenario resume"), std::string::npos) << message;

    // The loaded page is the page that was played: the same key, the same
    // backlog record, and, read before the load, it is read after it.
    EXPECT_EQ(Testing::Play().scriptLine, row.line);
    EXPECT_EQ(rig.Box()->pageScriptLine, row.keyLine);
    ASSERT_FALSE(Testing::BacklogPages().empty());
    EXPECT_EQ(Testing::BacklogPages().back(), record);
    const int records = Scenario::HistoryManager::GetInstance()->GetCount();
    rig.Scene().ToggleSkip();
    EXPECT_EQ(rig.Conductor().playMode, row.marked ? Scenario::PlaySkipRead : Scenario::PlayNormal);
    // Skipping, the page goes without a click, up to the next one, not read.
    if (row.marked) {
        EXPECT_TRUE(rig.FrameUntil(
            [&] { return Scenario::HistoryManager::GetInstance()->GetCount() > records && PageStands(&rig.Scene()); },
            300));
    }
}

INSTANTIATE_TEST_SUITE_P(
    PageKinds, SaveOnPage,
    testing::Values(SaveCase{"Speaker", false, &kPages, 0, 2, 2, true},
                    SaveCase{"NarrationOpenedByItsWindow", false, &kPages, 1, 6, 6, true},
                    SaveCase{"BareNarration", false, &kPages, 2, 10, 10, false},
                    SaveCase{"AfterAKeyWait", false, &kPages, 3, 13, 13, false},
                    SaveCase{"FirstPageOfANewGameAfterAFinishedRun", true, &kFresh, 0, 0, 0, true},
                    SaveCase{"TheStorysFirstNarration", false, &kStoryOpening, 0, 5, 5, true}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// The demo's chapter title, reached in Normal from a new game through the
// first chapter's end (its window put away, the screen faded to black, the
// save point): the title shows on its page, and a save made on it loads
// onto the same frame.
TEST(PageShown, TheChapterTitleShowsAndLoadsOntoItself)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame());
    // Stopped as the title's page first waits, before the run's clicks
    // hurry it: from here on one click a page.
    ASSERT_TRUE(run.PlayUntil(DemoRun::Mode::Normal, [&] {
        return run.Scenario() != nullptr && run.Scenario()->GetConductor().scriptFile == "demo_02" &&
               run.Scenario()->GetConductor().stateId == 5;
    }));
    ASSERT_FALSE(run.OnTitle());
    Scenes::ScenarioScene& scene = *run.Scenario();
    ASSERT_TRUE(UntilPageStands(run, scene));
    ASSERT_EQ(scene.currentTextBoxName, "monologue");
    EXPECT_GT(TextPixels(run, *scene.GetCurrentTextBox()), 50) << "the chapter title is not seen";
    const Picture saved = Shot(run);
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    const int slot = IO::SaveManager::GetQuickSaveId();
    ASSERT_TRUE(saves.SaveToSlot(slot));

    run.Click();
    run.Frame(2);
    ASSERT_TRUE(UntilPageStands(run, scene));
    ASSERT_NE(FirstDifference(Shot(run), saved), -1) << "the next page looks like the title's";
    ASSERT_TRUE(saves.LoadSlot(slot));
    ASSERT_TRUE(UntilPageStands(run, *run.Scenario()));
    EXPECT_EQ(FirstDifference(Shot(run), saved), -1);
}

// A narration page asked to stand without its base draws none; the next
// monologue brings it back. Measured as the pixels the base puts on the frame.
TEST(PageShown, TheMonologueBaseStaysOffWhenAsked)
{
    ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    Testing::Preference().messagespeed = ScenarioRig::FastLetters();
    rig.WriteScript("base", {"<set position=\"背景下\" object=\"bg_room.png\" section=\"center,middle\">",
                             "<monologue background=\"off\">", "朝の語り、下地なし。", "<pb>", "<monologue>",
                             "夜の語り、下地あり。", "<pb>", "<test>"});
    Objects::TextBox* monologue = rig.Scene().FindTextBox("monologue");
    ASSERT_NE(monologue, nullptr);
    Objects::Object* base = monologue->windowLayout.FindChild("monologue_base");
    ASSERT_NE(base, nullptr);
    const auto basePixels = [&] {
        const Picture seen = Shot(rig);
        const int visible = base->visible;
        base->visible = 0;
        const Picture bare = Shot(rig);
        base->visible = visible;
        int drawn = 0;
        for (size_t i = 0; i < seen.argb.size(); ++i)
            drawn += seen.argb[i] == bare.argb[i] ? 0 : 1;
        return drawn;
    };
    rig.Start("base");
    ASSERT_TRUE(UntilPageStands(rig, rig.Scene()));
    ASSERT_EQ(rig.Box(), monologue);
    EXPECT_GT(TextPixels(rig, *monologue), 50);
    EXPECT_EQ(basePixels(), 0);
    rig.Click();
    rig.Frame(2);
    ASSERT_TRUE(UntilPageStands(rig, rig.Scene()));
    EXPECT_GT(basePixels(), 10000);
}

// Every way into a new game, and the replays, begin on fresh play data: the
// run before them leaves neither its place, nor its event picture, choice
// lock, if-result or window; the player's names stay as entered.
TEST(NewGame, EveryStartBeginsOnFreshPlayData)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    const auto leftover = [] {
        Variable::PlayData& play = Testing::Play();
        play.scriptFile = "demo_02";
        play.scriptLine = 179;
        play.eventGraphic = "ev02";
        play.eventGraphicPage = 2;
        play.jumpLock = 1;
        play.ifResult = 1;
        play.stringValues[Variable::PlayData::kTextBoxName] = "monologue";
    };
    const auto expectFresh = [](const std::string& script, const std::string& given) {
        const Variable::PlayData& play = Testing::Play();
        EXPECT_EQ(play.scriptFile, script);
        EXPECT_EQ(play.scriptLine, 0);
        EXPECT_EQ(play.eventGraphic, "");
        EXPECT_EQ(play.eventGraphicPage, 0);
        EXPECT_EQ(play.jumpLock, 0);
        EXPECT_EQ(play.ifResult, 0);
        EXPECT_EQ(play.stringValues.at(Variable::PlayData::kTextBoxName), "");
        EXPECT_EQ(play.givenName, given);
    };

    leftover();
    ASSERT_TRUE(run.NewGame());
    expectFresh("demo_01", Scenes::DefaultGivenName);

    // A side story opened from its gallery, after a run under another name.
    leftover();
    Testing::Play().givenName = "さくら";
    ASSERT_NE(Scenes::OpenReplay(*run.Current(), Scenes::MemoryScene::SceneName, "sub01"), nullptr);
    expectFresh("sub01", "さくら");
}

// One run's state that a new game must not inherit, piece by piece, as
// text: what the backlog and its return points hold, the quick saves, the
// play state a save writes of the page on display (play data, variables,
// pictures, sounds, effects, delayed commands; the save's date and its rows'
// own ids left out), the script's flags and choice, the windows, and the
// song that plays.
std::vector<std::pair<std::string, std::string>> RunState(DemoRun& run)
{
    IO::DataBaseManager& databases = *IO::DataBaseManager::GetInstance();
    const std::string save = databases.GetSaveDataBasePath();
    const auto rows = [](SQLite::Connection& connection, const std::string& sql) {
        std::string text;
        auto statement = connection.Prepare(sql);
        while (statement != nullptr && statement->Step())
            text += statement->GetColumnText(0) + " ";
        return text;
    };
    std::vector<std::pair<std::string, std::string>> state;
    // The ring as the quick-load list reads it: the title hands its deletion
    // to the system data's writer, which may not have come to it yet.
    IO::SaveManager::GetInstance()->FinishQuickSaveDeletion(databases.GetSaveDataBase());
    state.emplace_back("backlog", Scenario::HistoryManager::GetInstance()->GetLog());
    state.emplace_back("return points",
                       rows(databases.GetHistoryDataBase(), "SELECT id FROM playdata WHERE id >= 500 ORDER BY id"));
    state.emplace_back("quick saves",
                       rows(databases.GetSaveDataBase(), "SELECT id FROM playdata WHERE id BETWEEN 100 AND 200") +
                           "next " + std::to_string(IO::SaveManager::GetQuickSaveId()));
    // The page on display saved into the last player slot, as the player
    // would save it.
    constexpr int kSlot = 99;
    EXPECT_TRUE(IO::SaveManager::GetInstance()->SaveToSlot(kSlot));
    for (const char* table : {"playdata", "playvariable", "objectdata", "accessorydata", "animationdata",
                              "sounddata", "effectdata", "waitingcommand"}) {
        const std::string key = std::string(table) == "playdata" ? "id" : "playdata_id";
        std::string columns;
        std::istringstream names(Testing::DumpFile(
            save, std::string("SELECT name FROM pragma_table_info('") + table +
                      "') WHERE name NOT IN ('id', 'savedate')"));
        for (std::string name; std::getline(names, name);)
            columns += (columns.empty() ? "" : ", ") + name.substr(0, name.size() - 1);
        state.emplace_back(table, Testing::DumpFile(save, "SELECT " + columns + " FROM " + table + " WHERE " + key +
                                                              " = " + std::to_string(kSlot) + " ORDER BY rowid"));
    }
    Scenes::ScenarioScene* scene = run.Scenario();
    const Scenario::ScenarioConductor& conductor = scene->GetConductor();
    state.emplace_back("flags", std::to_string(conductor.playMode) + " " + std::to_string(conductor.stateId) + " " +
                                    std::to_string(conductor.selectItemFlag) + " " +
                                    std::to_string(conductor.ifResultFlag) + " " + conductor.selectUiName + " " +
                                    std::to_string(conductor.IsChoiceOpen()) + " " +
                                    std::to_string(Testing::Play().jumpLock));
    std::string windows;
    for (const auto& [name, box] : scene->GetTextBoxes())
        windows += name + (box.get() == scene->GetCurrentTextBox() ? "* " : " ");
    windows += "line " + std::to_string(scene->GetCurrentTextBox()->pageScriptLine);
    state.emplace_back("windows", windows);
    state.emplace_back("music", Audio::SoundManager::GetInstance()->GetPlayingMusic());
    return state;
}

// A second new game after the title starts from what a fresh start has. The
// run before it leaves three pages in the backlog with their return points,
// a quick save and its place in the script, and goes to the title through
// the save screen; the next new game finds, at its first page, every piece
// of state as the first new game found it, its backlog holds only its own
// pages, and each page's return point is the page's own.
TEST(NewGame, ASecondGameAfterTheTitleStartsAsTheFirstDid)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    const auto firstPage = [&run] {
        EXPECT_TRUE(run.FrameUntil([&] { return run.Scenario() != nullptr && run.Scenario()->GetConductor().stateId == 5; }));
        return RunState(run);
    };
    ASSERT_TRUE(run.NewGame());
    const auto fresh = firstPage();
    ASSERT_EQ(Scenario::HistoryManager::GetInstance()->GetCount(), 1);

    ASSERT_TRUE(run.PlayUntil(DemoRun::Mode::Normal, [] { return Testing::BacklogPages().size() == 3; }));
    ASSERT_TRUE(run.FrameUntil([&] { return run.Scenario()->GetConductor().stateId == 5; }));
    run.Scenario()->QuickSave();
    ASSERT_TRUE(run.ToTitle()) << run.CurrentName();

    ASSERT_TRUE(run.NewGame());
    const auto second = firstPage();
    ASSERT_EQ(second.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i)
        EXPECT_EQ(second[i].second, fresh[i].second) << second[i].first;

    // Only this game's pages, each returning to where it was read.
    ASSERT_TRUE(run.PlayUntil(DemoRun::Mode::Normal, [] { return Testing::BacklogPages().size() == 3; }));
    ASSERT_TRUE(run.FrameUntil([&] { return run.Scenario()->GetConductor().stateId == 5; }));
    const std::vector<std::string> pages = Testing::BacklogPages();
    for (const std::string& page : pages)
        EXPECT_EQ(page.substr(page.find('|', page.find('|') + 1) + 1, 7), "demo_01") << page;
    for (int record = static_cast<int>(pages.size()) - 1; record >= 0; --record) {
        SCOPED_TRACE("record " + std::to_string(record));
        Scenes::ScenarioScene* scenario = run.Scenario();
        ASSERT_NE(scenario, nullptr) << run.CurrentName();
        scenario->OpenHistoryScreen();
        run.Settle();
        auto* backlog = run.CurrentAs<Scenes::HistoryScene>();
        ASSERT_NE(backlog, nullptr) << run.CurrentName();
        ASSERT_TRUE(backlog->ReturnToPoint(IO::SaveManager::kFirstHistoryId + record));
        run.Settle();
        ASSERT_EQ(run.Current(), scenario);
        ASSERT_TRUE(run.FrameUntil([&] { return scenario->GetConductor().stateId == 5; }));
        std::istringstream fields(pages[static_cast<size_t>(record)]);
        std::string voice, speaker, script, line;
        std::getline(fields, voice, '|');
        std::getline(fields, speaker, '|');
        std::getline(fields, script, '|');
        std::getline(fields, line, '|');
        EXPECT_EQ(scenario->GetConductor().scriptFile, script);
        EXPECT_EQ(std::to_string(scenario->GetCurrentTextBox()->pageScriptLine), line);
    }

    // A replay from the extras, which no new title follows, starts on an
    // empty backlog too.
    ASSERT_GT(Scenario::HistoryManager::GetInstance()->GetCount(), 3);
    ASSERT_NE(Scenes::OpenReplay(*run.Current(), Scenes::MemoryScene::SceneName, "sub01"), nullptr);
    EXPECT_EQ(Scenario::HistoryManager::GetInstance()->GetCount(), 0);
    EXPECT_EQ(Testing::QueryInt(IO::DataBaseManager::GetInstance()->GetHistoryDataBase(),
                                "SELECT count(*) FROM playdata WHERE id >= 500"),
              0);
}

struct RouteCase {
    const char* name;
    // The item taken at the morning's choice: 0 walks to the market, 1 stays home.
    int item;
    DemoRun::Mode mode;
};

void PrintTo(const RouteCase& row, std::ostream* out) { *out << row.name; }

class DemoPagesShown : public testing::TestWithParam<RouteCase> {};

// Each route of the demo from a new game to the title: every page that
// waits for the player, the chapter titles on black among them, shows its
// letters on the frame once it stands whole.
TEST_P(DemoPagesShown, EveryPageThatWaitsShowsItsText)
{
    const RouteCase& row = GetParam();
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    run.TakeItems({row.item});
    if (row.mode == DemoRun::Mode::Auto)
        Testing::Preference().selectstop = 0;
    ASSERT_TRUE(run.NewGame());
    size_t pages = 0;
    std::string checked;
    ASSERT_TRUE(run.PlayUntil(row.mode, [&] {
        Scenes::ScenarioScene* scene = run.Scenario();
        if (!PageStands(scene) || scene->GetCurrentTextBox()->body.GetLetterCount() == 0)
            return false;
        Objects::TextBox& box = *scene->GetCurrentTextBox();
        const std::string at = std::to_string(Scenario::HistoryManager::GetInstance()->GetCount()) + "|" +
                               scene->GetConductor().scriptFile + "|" + std::to_string(box.pageScriptLine);
        if (at == checked)
            return false;
        checked = at;
        ++pages;
        EXPECT_GT(TextPixels(run, box), 50) << "a blank page at " << at << " (" << box.body.text << ")";
        return false;
    }));
    EXPECT_TRUE(run.OnTitle()) << run.CurrentName();
    EXPECT_EQ(pages, Testing::BacklogPages().size());
}

INSTANTIATE_TEST_SUITE_P(Routes, DemoPagesShown,
                         testing::Values(RouteCase{"WalkNormal", 0, DemoRun::Mode::Normal},
                                         RouteCase{"StayNormal", 1, DemoRun::Mode::Normal},
                                         RouteCase{"WalkAuto", 0, DemoRun::Mode::Auto}),
                         [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

} // namespace
