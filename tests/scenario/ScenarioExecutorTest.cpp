/*
 * Tests the scenario executor, which takes each element either at once, later by clock time, or
 * not at all. The cases cover play mode, tag, time attribute and select-item flag, and the order
 * in which deferred commands come due, including across a 32-bit clock wrap. They also cover
 * flushing, changes to the deferred list while it is being walked, saving and loading deferred
 * commands as "waitingcommand" rows, and the guard against a jump loop within one frame. Every
 * test works through one ScenarioRig, whose conductor starts idle so that only what a test pushes
 * runs. Each dispatch shows up in rig.Dispatched() as a string such as "move@0".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SaveManager.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/SetCommand.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Scenario::PlayMode;

// The time attribute is added only when the string is non-empty, so "" means the element has no
// time at all, as the bgm rows with no time need.
std::unique_ptr<Scenario::Element> MakeElement(const std::string& name, const std::string& time = "")
{
    auto element = std::make_unique<Scenario::Element>(name);
    if (!time.empty())
        element->AddAttribute("time", time);
    return element;
}

class ScenarioExecutorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ok());
        rig.Conductor().stateId = 0; // nothing runs by itself
    }
    // This is the conductor's own executor, so its deferred list persists from one case to the
    // next within a test until it is discarded.
    Scenario::ScenarioExecutor& Executor() { return rig.Conductor().GetExecutor(); }
    // Runs one element through the queue; what was dispatched at once.
    std::vector<std::string> RunOne(std::unique_ptr<Scenario::Element> element)
    {
        // Dispatched() grows over the whole test, so only the entries added after this size are
        // returned.
        const size_t before = rig.Dispatched().size();
        rig.Conductor().GetPlayQueue().PushBack(std::move(element));
        Executor().Run();
        return {rig.Dispatched().begin() + static_cast<long>(before), rig.Dispatched().end()};
    }
    // Gives one "name:delay" string per deferred command in list order, for example "set:500".
    std::vector<std::string> DeferredNames() const
    {
        std::vector<std::string> names;
        for (const auto& command : rig.Conductor().GetExecutor().GetDeferred())
            names.push_back(command.element->GetName() + ":" + std::to_string(command.delay));
        return names;
    }

    Testing::ScenarioRig rig;
};

// Now means dispatched during Run, Deferred means exactly one entry is left on the deferred list,
// and Dropped means neither happened.
enum class Outcome { Now, Deferred, Dropped };

struct RunCase {
    PlayMode mode;
    const char* tag;
    const char* time;
    // Copied into the conductor's selectItemFlag before the element runs.
    int selectItem;
    Outcome outcome;
    const char* logged; // a fragment of the log line, or empty
};

TEST_F(ScenarioExecutorTest, EachModeRunsDefersOrDropsAsTheElementAsks)
{
    // Only se, move and bgm with a positive time that fits in an int defer, and only in normal or
    // auto mode. A zero, negative or non-numeric time runs at once. Letter never takes a time and
    // logs. With the flag set, bgm is dropped unless the mode is jump, while se is unaffected.
    const std::vector<RunCase> cases = {
        {Scenario::PlayNormal, "se", "500", 0, Outcome::Deferred, ""},
        {Scenario::PlayAuto, "move", "500", 0, Outcome::Deferred, ""},
        {Scenario::PlaySkipRead, "se", "500", 0, Outcome::Now, ""},
        {Scenario::PlaySkipAll, "se", "500", 0, Outcome::Now, ""},
        {Scenario::PlayJump, "se", "500", 0, Outcome::Now, ""},
        {Scenario::PlayNormal, "letter", "500", 0, Outcome::Now, "無効なtime指定です。(letter)"},
        {Scenario::PlayNormal, "wait", "500", 0, Outcome::Now, ""},
        {Scenario::PlayNormal, "se", "abc", 0, Outcome::Now, ""},
        {Scenario::PlayNormal, "se", "0", 0, Outcome::Now, ""},
        {Scenario::PlayNormal, "se", "-5", 0, Outcome::Now, ""},
        // Beyond the int range: a script error, run at once as a negative time.
        {Scenario::PlayNormal, "se", "99999999999", 0, Outcome::Now, "<se>：timeがintの範囲を超えています。負の値として扱います。(99999999999)"},
        {Scenario::PlayNormal, "move", "-99999999999", 0, Outcome::Now, "<move>：timeがintの範囲を超えています。負の値として扱います。(-99999999999)"},
        {Scenario::PlayNormal, "se", "2147483647", 0, Outcome::Deferred, ""},
        {Scenario::PlayNormal, "letter", "abc", 0, Outcome::Now, "無効なtime指定です。(letter)"},
        {Scenario::PlayNormal, "bgm", "", 1, Outcome::Dropped, ""},
        {Scenario::PlayNormal, "bgm", "500", 1, Outcome::Dropped, ""},
        {Scenario::PlayAuto, "bgm", "", 1, Outcome::Dropped, ""},
        {Scenario::PlayJump, "bgm", "500", 1, Outcome::Now, ""},
        {Scenario::PlayNormal, "bgm", "500", 0, Outcome::Deferred, ""},
        {Scenario::PlayNormal, "se", "500", 1, Outcome::Deferred, ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " time=" + c.time + " mode " + std::to_string(c.mode) + " selectitem " +
                     std::to_string(c.selectItem));
        // Cleared so that the log checks below see only this case's lines.
        rig.log.Clear();
        // Without this, a command deferred by an earlier case would be counted in this case's
        // deferred size.
        Executor().DiscardDeferred();
        rig.Conductor().playMode = c.mode;
        rig.Conductor().selectItemFlag = c.selectItem;
        const std::vector<std::string> now = RunOne(MakeElement(c.tag, c.time));
        EXPECT_EQ(now.size(), c.outcome == Outcome::Now ? 1u : 0u);
        EXPECT_EQ(Executor().GetDeferred().size(), c.outcome == Outcome::Deferred ? 1u : 0u);
        // An empty fragment means no line mentioning "time" may be logged at all.
        if (*c.logged != '\0')
            EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
        else
            EXPECT_FALSE(rig.log.Contains("time")) << rig.log.All();
    }
    // Returns the conductor to normal play with the flag cleared once the table is done.
    rig.Conductor().playMode = Scenario::PlayNormal;
    rig.Conductor().selectItemFlag = 0;
}

TEST_F(ScenarioExecutorTest, DelayedCommandsRunInTimeOrderAlsoAcrossTheClocksWrap)
{
    // Starting at 0xFFFFFF00, the due time of se is start + 300, which wraps to 0x2C. That is far
    // below its start, so se can only come due if the due check tolerates the wrap.
    for (const uint32_t start : {1000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(start);
        Testing::ScenarioRig::SetNow(start);
        const size_t before = rig.Dispatched().size();
        // Deferred in reverse time order, so the checks below show due order rather than insertion
        // order.
        Executor().Defer(MakeElement("se", "300"), 300);
        Executor().Defer(MakeElement("move", "100"), 100);
        Testing::ScenarioRig::SetNow(start + 100);
        // At start + 100 only move is due.
        Executor().RunDue();
        ASSERT_EQ(rig.Dispatched().size(), before + 1);
        EXPECT_EQ(rig.Dispatched().back(), "move@0");
        // One tick short of se's 300, so nothing more runs.
        Testing::ScenarioRig::SetNow(start + 299);
        Executor().RunDue();
        EXPECT_EQ(rig.Dispatched().size(), before + 1);
        Testing::ScenarioRig::SetNow(start + 300);
        Executor().RunDue();
        EXPECT_EQ(rig.Dispatched().back(), "se@0");
        EXPECT_TRUE(Executor().GetDeferred().empty());
    }
}

TEST_F(ScenarioExecutorTest, AFlushRunsEverythingInListOrder)
{
    // Flushing an empty list must dispatch nothing.
    Executor().FlushDeferred(); // empty: nothing
    const size_t before = rig.Dispatched().size();
    Executor().Defer(MakeElement("se"), 300);
    Executor().Defer(MakeElement("move"), 100);
    // A flush runs every entry in list order regardless of delay, so se (300) comes before move
    // (100).
    Executor().FlushDeferred();
    EXPECT_EQ(std::vector<std::string>(rig.Dispatched().begin() + static_cast<long>(before), rig.Dispatched().end()),
              (std::vector<std::string>{"se@0", "move@0"}));
    EXPECT_TRUE(Executor().GetDeferred().empty());
}

TEST_F(ScenarioExecutorTest, ACommandThatChangesTheDelayedListWhileItRuns)
{
    // The first due command discards the list; the walk stays valid and the
    // discarded one never runs.
    Executor().onDispatch = [this](const Scenario::Element& element) {
        if (element.GetName() == "se")
            Executor().DiscardDeferred();
    };
    // Both commands have a delay of 0 and are due in the same RunDue; dispatching se empties the
    // list before move is reached.
    Executor().Defer(MakeElement("se"), 0);
    Executor().Defer(MakeElement("move"), 0);
    Executor().RunDue();
    EXPECT_TRUE(Executor().GetDeferred().empty());
    // A flush that defers again keeps the new one.
    Executor().onDispatch = [this](const Scenario::Element& element) {
        if (element.GetName() == "se")
            Executor().Defer(MakeElement("camera"), 50);
    };
    Executor().Defer(MakeElement("se"), 500);
    // The flush dispatches se, whose hook defers camera; the flush must leave that new entry in
    // place.
    Executor().FlushDeferred();
    EXPECT_EQ(DeferredNames(), std::vector<std::string>{"camera:50"});
}

// The "waitingcommand" rows of the engine's own save database.
class DelayedRowsTest : public ScenarioExecutorTest {
protected:
    // The save database held by the DataBaseManager singleton, which is the one Executor().Save
    // and SaveToSlot write.
    SQLite::Connection& Save() { return IO::DataBaseManager::GetInstance()->GetSaveDataBase(); }
    std::vector<std::string> Rows(int id)
    {
        // Prepare can return null, and the checks on select keep a failed prepare from being
        // dereferenced, giving an empty result instead.
        auto select = Save().Prepare(
            "SELECT commandorder, time, name, argument FROM waitingcommand WHERE playdata_id = ? ORDER BY commandorder");
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(select && select->BindInt(1, id));
        std::vector<std::string> rows;
        while (select && select->Step().IsRow())
            rows.push_back(select->GetColumnText(0) + "|" + select->GetColumnText(1) + "|" + select->GetColumnText(2) +
                           "|" + select->GetColumnText(3));
        return rows;
    }
    // Writes a raw row around Executor().Save, so that rows it would never produce can be loaded;
    // time is bound as 64-bit to allow values beyond int.
    void Insert(int id, int order, long long time, const std::string& name, const std::string& argument)
    {
        auto insert = Save().Prepare(
            "INSERT INTO waitingcommand (playdata_id, commandorder, time, name, argument) VALUES (?,?,?,?,?)");
        ASSERT_TRUE(insert && insert->BindInt(1, id) && insert->BindInt(2, order) && insert->BindInt64(3, time) &&
                    insert->BindText(4, name) && insert->BindText(5, argument) && insert->Step().IsDone());
    }
};

TEST_F(DelayedRowsTest, SavedCommandsComeBackWithTheirFullDelay)
{
    auto set = MakeElement("set", "500");
    set->AddAttribute("name", "bg01");
    Executor().Defer(std::move(set), 500);
    Executor().Defer(MakeElement("se", "300"), 300);
    ASSERT_TRUE(Executor().Save(Save(), 7));
    // Each attribute is stored as "[key=value]," in the argument column. Name comes before time
    // here, although time was added first.
    EXPECT_EQ(Rows(7), (std::vector<std::string>{"0|500|set|[name=bg01],[time=500],", "1|300|se|[time=300],"}));

    // Loading later: the previous commands go, the stored ones wait their
    // whole delay again from now.
    Executor().Defer(MakeElement("camera"), 50);
    // Moving the clock to 50000 makes the reset start times visible after the load.
    Testing::ScenarioRig::SetNow(50000);
    // The camera deferred just before is discarded by the load, and only the two stored commands
    // come back.
    ASSERT_EQ(Executor().Load(Save(), 7), 1);
    EXPECT_EQ(DeferredNames(), (std::vector<std::string>{"set:500", "se:300"}));
    for (const auto& command : Executor().GetDeferred())
        EXPECT_EQ(command.start, 50000u);
    EXPECT_EQ(Executor().GetDeferred().front().element->GetAttribute("name"), "bg01");
    // At 50299, 299 ticks have passed, one short of se's 300, so both commands remain.
    Testing::ScenarioRig::SetNow(50299);
    Executor().RunDue();
    EXPECT_EQ(Executor().GetDeferred().size(), 2u);
    Testing::ScenarioRig::SetNow(50300);
    Executor().RunDue();
    EXPECT_EQ(DeferredNames(), std::vector<std::string>{"set:500"});
}

TEST_F(DelayedRowsTest, BadRowsAreDroppedOrClamped)
{
    // Expected after loading: the -40 row is kept as-is, 99999999999 is clamped to 2147483647,
    // letter and the unknown tag are refused with a log, and camera's unparsable argument leaves
    // it with no attributes. Load still returns 1.
    Insert(8, 0, -40, "se", "[time=-40],");
    Insert(8, 1, 99999999999LL, "move", "[time=99999999999],");
    Insert(8, 2, 100, "letter", "[value=あ],");
    Insert(8, 3, 100, "nosuchtag", "");
    Insert(8, 4, 100, "camera", "no brackets");
    ASSERT_EQ(Executor().Load(Save(), 8), 1);
    EXPECT_EQ(DeferredNames(), (std::vector<std::string>{"se:-40", "move:2147483647", "camera:100"}));
    EXPECT_TRUE(rig.log.Contains("\"letter\" cannot be delayed"));
    EXPECT_TRUE(rig.log.Contains("\"nosuchtag\" cannot be delayed"));
    EXPECT_TRUE(Executor().GetDeferred().back().element->GetAttributes().empty());
    // A negative delay is due at once, a clamped one is not.
    Executor().RunDue();
    EXPECT_EQ(DeferredNames(), (std::vector<std::string>{"move:2147483647", "camera:100"}));
}

TEST_F(DelayedRowsTest, AMissingTableOrAReadOnlyDatabaseIsLogged)
{
    Testing::TempDir dir;
    // Opening a zero-byte file gives a database that has no waitingcommand table.
    dir.Write("bare.db", ""); // an empty file is an empty database
    SQLite::Connection bare;
    ASSERT_TRUE(bare.Open((dir.Path() / "bare.db").string())) << bare.GetErrorMessage();
    Executor().Defer(MakeElement("se"), 300);
    // A load fails with 0 when the table is missing.
    EXPECT_EQ(Executor().Load(bare, 3), 0);
    // The previous game's commands never run inside the loaded one.
    EXPECT_TRUE(Executor().GetDeferred().empty());
    EXPECT_TRUE(rig.log.Contains("scenario executor deserialize error(3)"));

    Executor().Defer(MakeElement("se"), 300);
    EXPECT_FALSE(Executor().Save(bare, 3));
    EXPECT_TRUE(rig.log.Contains("scenario executor serialize error(3)"));

    // With the table now present, the read-only open makes Save fail when it writes rather than on
    // a missing table.
    ASSERT_TRUE(bare.Execute(
        "CREATE TABLE waitingcommand (playdata_id integer, commandorder integer, time integer, name text, argument text)"));
    bare.Close();
    SQLite::Connection readOnly;
    ASSERT_TRUE(readOnly.Open((dir.Path() / "bare.db").string(), SQLite::Connection::OpenMode::ReadOnly));
    rig.log.Clear();
    EXPECT_FALSE(Executor().Save(readOnly, 4));
    EXPECT_TRUE(rig.log.Contains("scenario executor serialize error(4)"));
}

TEST_F(DelayedRowsTest, ASlotSaveOfTheSceneHoldsItsPicturesAndDelayedCommands)
{
    // The scene is the save manager's participant: a slot save writes the
    // background on its layer and the waiting command in one go.
    ASSERT_NE(Scenario::SetCommand::LoadBackground("bg_demo.png", 0, 0, 0, &rig.Scene().GetObjectManager(), 255), nullptr);
    Executor().Defer(MakeElement("se", "300"), 300);
    // The rows for slot 5 are read back under playdata_id 5.
    ASSERT_TRUE(IO::SaveManager::GetInstance()->SaveToSlot(5));
    EXPECT_EQ(Rows(5), std::vector<std::string>{"0|300|se|[time=300],"});
    auto select = Save().Prepare("SELECT layer, name FROM objectdata WHERE playdata_id = 5");
    ASSERT_TRUE(select && select->Step().IsRow());
    EXPECT_EQ(select->GetColumnInt(0), 0);
    EXPECT_EQ(select->GetColumnText(1), "bg_demo.png");
    // Exactly one object row is expected for the slot.
    EXPECT_FALSE(select->Step().IsRow());
}

TEST_F(ScenarioExecutorTest, AJumpLoopWithoutAWaitHandsTheFrameBack)
{
    // A command that jumps back to the line it stands on, for ever.
    rig.WriteScript("loop", {"<t_answer id=\"1\">", "<t_answer id=\"1\">"});
    Executor().onDispatch = [this](const Scenario::Element& element) {
        if (element.GetLine() == 1)
            rig.Conductor().JumpToLine("loop", 0);
    };
    rig.Start("loop");
    rig.Frame();
    EXPECT_TRUE(rig.log.Contains("jumps without a wait in one frame, near loop:1"));
    rig.log.Clear();
    // Three more frames of the same loop must not log the warning again.
    rig.Frame(3);
    EXPECT_FALSE(rig.log.Contains("jumps without a wait")); // logged once
    // The conductor is still in its playing state after the looping frames.
    EXPECT_EQ(rig.Conductor().stateId, 1);
    rig.Conductor().Close();
}

} // namespace
