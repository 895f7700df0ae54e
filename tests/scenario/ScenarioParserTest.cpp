#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "objects/TextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioScene.h"
#include "tests/support/rigs/ScenarioRig.h"
#include "tests/support/rigs/ScenarioTestCommands.h"
#include "util/RetiredThreads.h"

namespace {

using Lines = std::vector<std::string>;

// An element in a few characters: a letter is its character ("/" for the
// line's closing letter), a tag is its name in angle brackets, each followed
// by its line: "あ0", "<pb>0", "/0".
std::string Short(const Scenario::Element& element)
{
    std::string text;
    if (element.GetName() == "letter") {
        const std::string& value = element.GetAttribute("value");
        text = value == "\n" ? "/" : value;
    } else if (element.GetName() == "name") {
        text = "@" + element.GetAttribute("value");
    } else {
        text = "<" + element.GetName() + ">";
    }
    return text + std::to_string(element.GetLine());
}

std::string Drain(Scenario::ElementCollector& queue)
{
    std::string out;
    while (auto element = queue.PopFront())
        out += (out.empty() ? "" : " ") + Short(*element);
    return out;
}

// Every chunk from here to the script's end, as the playing state would take
// them: the play queue, then the next swap.
std::vector<std::string> Chunks(Scenario::ScenarioConductor& conductor)
{
    std::vector<std::string> chunks;
    for (int guard = 0; guard < 100; ++guard) {
        std::string chunk = Drain(conductor.GetPlayQueue());
        const bool ended = chunk.find("<scenarioend>") != std::string::npos;
        chunks.push_back(std::move(chunk));
        if (ended)
            break;
        conductor.StartParseThread();
    }
    return chunks;
}

class ScenarioParserTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Ok()); }
    void TearDown() override
    {
        rig.Conductor().Close();
        // A chunk left to the worker by the close may still run a hook that
        // reads this test's members.
        Utility::RetiredThreads::JoinAll();
        Scenario::ScenarioConductor::SetWorkerHook(nullptr);
        Scenario::ScenarioConductor::SetThreadStartHook(nullptr);
    }

    Testing::ScenarioRig rig;
};

struct ChunkCase {
    const char* title;
    Lines script;
    int jumpTo; // -1: Start
    std::vector<std::string> chunks;
};

TEST_F(ScenarioParserTest, ChunksEndWithTheLineOfEachPageBreakOrWait)
{
    const std::vector<ChunkCase> cases = {
        {"page break alone on the first line", {"<pb>", "あ"}, -1, {"<pb>0", "あ1 /1 <scenarioend>2"}},
        {"text after the page break is in the same chunk",
         {"あ<pb>い", "う<wait time=\"5\">", "え"},
         -1,
         {"あ0 <pb>0 い0 /0", "う1 <wait>1 /1", "え2 /2 <scenarioend>3"}},
        {"no page break: the whole script at once", {"あ", "", "// comment", "い"}, -1,
         {"あ0 /0 い3 /3 <scenarioend>4"}},
        // (A script of no bytes at all does not open: ScriptsThatDoNotOpen.)
        {"one empty line", {""}, -1, {"<scenarioend>1"}},
        {"comments only", {"// one", "  // two"}, -1, {"<scenarioend>2"}},
        {"jump to line 0 is the start", {"あ<pb>", "い<pb>"}, 0, {"あ0 <pb>0 /0", "い1 <pb>1 /1", "<scenarioend>2"}},
        {"jump to a middle line", {"あ<pb>", "い<pb>", "う"}, 1, {"い1 <pb>1 /1", "う2 /2 <scenarioend>3"}},
        {"jump past the end", {"あ<pb>", "い"}, 9, {"<scenarioend>2"}},
    };
    // Pack 1 keeps reading scripts as loose files; only 2 reads the archives.
    Setting::SettingManager& settings = *Setting::SettingManager::GetInstance();
    const int32_t pack = settings.System.Pack;
    for (const ChunkCase& c : cases) {
        for (const int32_t mode : {0, 1}) {
            SCOPED_TRACE(std::string(c.title) + ", Pack " + std::to_string(mode));
            settings.System.Pack = mode;
            rig.WriteScript("chunks", c.script);
            Scenario::ScenarioConductor& conductor = rig.Conductor();
            if (c.jumpTo < 0)
                conductor.Start("chunks");
            else
                conductor.JumpToLine("chunks", c.jumpTo);
            EXPECT_EQ(conductor.stateId, 1);
            EXPECT_EQ(Chunks(conductor), c.chunks);
            // After the end no worker starts to read, but one reads ahead
            // what a first chunk that read the whole script names, off the
            // main thread.
            EXPECT_EQ(conductor.HasWorker(), c.chunks.size() == 1);
            conductor.Close();
            // The script's end named the title's pictures: their decodes read
            // the setting the next case changes.
            Drawing::DirectXGraphics::GetInstance()->GetPictureCache()->WaitIdle();
        }
    }
    settings.System.Pack = pack;
}

// The read-ahead hook is shown every element a chunk holds, the script's
// closing "scenarioend" too: what the end leads to is prepared as well.
TEST_F(ScenarioParserTest, ReadAheadSeesEveryElementUpToTheScriptsEnd)
{
    rig.WriteScript("ahead", {"あ<pb>", "<bgm name=\"x\">い"});
    Scenario::ScenarioParser parser;
    ASSERT_EQ(parser.Open("ahead"), 1);
    std::string seen;
    Scenario::ScenarioParser::ChunkContext context;
    context.readAhead = [&](const Scenario::Element& element) { seen += (seen.empty() ? "" : " ") + Short(element); };
    Scenario::ElementCollector chunk;
    while (parser.ParseChunk(context, chunk) == 1) {
    }
    EXPECT_EQ(seen, Drain(chunk));
    EXPECT_EQ(seen, "あ0 <pb>0 /0 <bgm>1 い1 /1 <scenarioend>2");
}

TEST_F(ScenarioParserTest, StartSetsTheRestartFlagAndJumpDoesNot)
{
    rig.WriteScript("flags", {"あ<pb>"});
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    conductor.restartFlag = 0;
    conductor.JumpToLine("flags", 0);
    EXPECT_EQ(conductor.restartFlag, 0);
    conductor.selectItemFlag = 1;
    conductor.Start("flags");
    EXPECT_EQ(conductor.restartFlag, 1);
    EXPECT_EQ(conductor.selectItemFlag, 0);
    EXPECT_EQ(conductor.scriptFile, "flags");
    EXPECT_EQ(Variable::PlayData::GetInstance()->scriptFile, "flags");
}

TEST_F(ScenarioParserTest, ScriptsThatDoNotOpen)
{
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    rig.WriteScript("there", {"あ<pb>"});
    conductor.Start("there");
    rig.log.Clear();

    // Start goes on playing with nothing, and starts no worker, but says so.
    EXPECT_FALSE(conductor.Start("missing"));
    EXPECT_EQ(conductor.stateId, 1);
    EXPECT_FALSE(conductor.HasWorker());
    EXPECT_TRUE(rig.log.Contains("scenario file open error(missing)"));
    rig.Frame(3);
    EXPECT_FALSE(conductor.HasWorker());
    EXPECT_EQ(conductor.GetPlayQueue().Count(), 0u);

    // A jump stops, keeping the previous name; so does a name that leaves the
    // scenario folder, logged as refused rather than missing.
    EXPECT_TRUE(conductor.Start("there"));
    struct Case {
        const char* name;
        const char* logged;
    };
    rig.WriteRawScript("empty", "");
    std::filesystem::create_directories(rig.ScenarioFolder() / "folder.qv");
    for (const Case c : {Case{"missing", "scenario file open error(missing)"},
                         Case{"empty", "scenario file open error(empty): the file is empty: "},
                         Case{"folder", "scenario file open error(folder): the file cannot be read: "},
                         Case{"../Scenario/there", "scenario file name refused(../Scenario/there)"},
                         Case{"/etc/passwd", "scenario file name refused(/etc/passwd)"}}) {
        SCOPED_TRACE(c.name);
        rig.log.Clear();
        EXPECT_FALSE(conductor.JumpToLine(c.name, 0));
        EXPECT_EQ(conductor.stateId, 0);
        EXPECT_EQ(conductor.scriptFile, "there");
        EXPECT_EQ(conductor.GetPlayQueue().Count(), 0u);
        EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
    }
    EXPECT_TRUE(conductor.JumpToLine("there", 0));
}

TEST_F(ScenarioParserTest, BrokenBytesAndLongLinesAreLoggedInScriptOrder)
{
    // Line 1 of the second chunk holds bytes that are no code page 932; the
    // worker's message reaches the log on the main thread after the join.
    std::string bytes = "\x82\xa0<pb>\r\n";        // あ
    bytes += "\x82\xa0\xff\xff<pb>\r\n";          // あ + broken
    bytes += std::string(100000, 'a') + "\r\n";     // a 100,000-character line
    rig.WriteRawScript("broken", bytes);
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    conductor.Start("broken");
    const std::vector<std::string> chunks = Chunks(conductor);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0], "あ0 <pb>0 /0");
    EXPECT_NE(chunks[1].find("<pb>1"), std::string::npos);
    EXPECT_NE(chunks[2].find("<scenarioend>3"), std::string::npos);
    EXPECT_TRUE(rig.log.Contains("broken.qv: line 2:"));
}

TEST_F(ScenarioParserTest, OnlyTheFirstChunkAfterAnOpenWritesTheWindowsPageFile)
{
    rig.WriteScript("pages", {"あ<pb>", "い<pb>", "う<pb>"});
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    conductor.Start("pages");
    for (const auto& [name, box] : rig.Scene().GetTextBoxes())
        EXPECT_EQ(box->pageScriptFile, "pages") << name;
    for (const auto& [name, box] : rig.Scene().GetTextBoxes())
        box->pageScriptFile = "kept";
    conductor.StartParseThread();
    conductor.StartParseThread();
    for (const auto& [name, box] : rig.Scene().GetTextBoxes())
        EXPECT_EQ(box->pageScriptFile, "kept") << name;
    conductor.JumpToLine("pages", 1);
    for (const auto& [name, box] : rig.Scene().GetTextBoxes())
        EXPECT_EQ(box->pageScriptFile, "pages") << name;
}

TEST_F(ScenarioParserTest, PlayerNamesAreFilteredAndReachTheNextChunk)
{
    Variable::PlayData& play = *Variable::PlayData::GetInstance();
    play.givenName = "A";
    play.familyName = "F";
    rig.WriteScript("names", {"%name%%family%<pb>", "%name%<pb>", "＠%name%", "%name%<pb>"});

    std::atomic<bool> released{false};
    std::atomic<int> entered{0};
    Scenario::ScenarioConductor::SetWorkerHook([&] {
        if (entered.fetch_add(1) == 0)
            while (!released)
                std::this_thread::yield();
    });
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    conductor.Start("names");
    EXPECT_EQ(Drain(conductor.GetPlayQueue()), "A0 F0 <pb>0 /0");
    // The worker holds the copies it was given: a change now reaches the
    // chunk after it.
    play.givenName = "B<jump file=\"x\">";
    released = true;
    conductor.StartParseThread();
    EXPECT_EQ(Drain(conductor.GetPlayQueue()), "A1 <pb>1 /1");
    conductor.StartParseThread();
    EXPECT_EQ(Drain(conductor.GetPlayQueue()), "@%name%2 B3 ・3 j3 u3 m3 p3  3 f3 i3 l3 e3 ・3 ・3 x3 ・3 ・3 <pb>3 /3");
    // The hook's counters live only as long as this test: the worker may
    // still hold the chunk the close left it.
    conductor.Close();
    Utility::RetiredThreads::JoinAll();
}

TEST(ScenarioNameFilter, RefusedCharactersBecomeDots)
{
    EXPECT_EQ(Scenario::FilterPlayerName("ゆう"), "ゆう");
    EXPECT_EQ(Scenario::FilterPlayerName("<a>＠/\""), "・a・・・・");
    // What would change a condition, cut the plate or split a record.
    EXPECT_EQ(Scenario::FilterPlayerName("x&y|z==1!"), "x・y・z・・1・");
    EXPECT_EQ(Scenario::FilterPlayerName("100%"), "100・");
    EXPECT_EQ(Scenario::FilterPlayerName(std::string("a\tb\nc\rd\x7f", 8) + std::string(1, '\0')), "a・b・c・d・・");
    EXPECT_EQ(Scenario::ScenarioParser::ReplacePlayerNames("%name%と%family%%name%", "<", "\""), "・と・・");
    EXPECT_EQ(Scenario::ScenarioParser::ReplacePlayerNames("＠%name%", "x", "y"), "＠%name%");
    EXPECT_EQ(Scenario::ScenarioParser::ReplacePlayerNames(" ＠%name%", "x", "y"), " ＠x");
}

// The worker held inside its chunk: the play queue runs, and every operation
// that touches the parser waits for it.
class JoinDisciplineTest : public ScenarioParserTest {
protected:
    // A failed assertion must not leave the worker waiting for ever.
    void TearDown() override
    {
        Open();
        rig.Conductor().Close();
        ScenarioParserTest::TearDown();
    }
    void Open() { m_open = true; }
    void Hold()
    {
        m_entered = false;
        m_open = false;
        Scenario::ScenarioConductor::SetWorkerHook([this] {
            m_entered = true;
            while (!m_open)
                std::this_thread::yield();
        });
    }
    // Whether the worker came to hold its chunk at the gate (within 10 s).
    bool Entered() const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_entered && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        return m_entered;
    }
    // Opens the gate from another thread once the worker has waited there
    // well past the frame's wait limit; what the main thread does meanwhile
    // must not return before.
    std::thread ReleaseLater()
    {
        return std::thread([this] {
            while (!m_entered)
                std::this_thread::yield();
            const auto held = std::chrono::steady_clock::now() + 10 * Scenario::ScenarioConductor::kWorkerWaitLimit;
            while (std::chrono::steady_clock::now() < held)
                std::this_thread::yield();
            m_released = true;
            m_open = true;
        });
    }

    // Lets the worker go after a while (m_released then says so), so that
    // what waits for it fails the checks rather than hanging.
    std::thread Watchdog()
    {
        return std::thread([this] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!m_open && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            m_released = !m_open.exchange(true);
        });
    }

    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_open{false};
};

TEST_F(JoinDisciplineTest, ThePlayQueueRunsWhileTheWorkerParses)
{
    rig.WriteScript("held", {"<t_say text=\"あ\"><t_answer id=\"1\"><t_pb><pb>", "い<t_pb>"});
    Hold();
    rig.Start("held");
    // The worker readies itself before it takes a chunk: wait until it holds
    // this one, so that the frames below run while it parses.
    ASSERT_TRUE(Entered());
    rig.Frame(2);
    EXPECT_EQ(rig.Conductor().stateId, 5);
    EXPECT_EQ(rig.Dispatched(), (std::vector<std::string>{"t_say@0", "t_answer@0", "t_pb@0"}));
    Open();
}

// A frame whose play queue runs dry while the worker still reads the next
// chunk waits for it no longer than the limit: it goes on with nothing more
// to play, in whatever mode, and the next frame asks again. Nothing of the
// chunk is lost or reordered, and the play mode stands.
TEST_F(JoinDisciplineTest, AFrameWaitsForTheWorkerOnlyUpToTheLimit)
{
    // Each line is a chunk of two tags that play on at once.
    rig.WriteScript("held", {"<t_answer id=\"1\"><wait>", "<t_answer id=\"1\"><wait>", "<t_answer id=\"1\"><wait>"});
    const std::vector<std::pair<const char*, std::int32_t>> modes = {
        {"normal", Scenario::PlayNormal}, {"auto", Scenario::PlayAuto}, {"skip", Scenario::PlaySkipAll}};
    for (const auto& [title, mode] : modes) {
        SCOPED_TRACE(title);
        Scenario::ScenarioConductor::SetWorkerWaitLimit(Scenario::ScenarioConductor::kWorkerWaitLimit);
        Scenario::ScenarioConductor& conductor = rig.Conductor();
        conductor.playMode = mode;
        m_released = false;
        Hold();
        rig.Start("held"); // the first chunk read here, the second held in the worker
        Scenario::ScenarioConductor::SetWorkerHook(nullptr);
        ASSERT_TRUE(Entered());
        std::thread watchdog = Watchdog();
        const size_t before = rig.Dispatched().size();
        rig.Frame(2);
        const bool waited = m_released;
        const std::vector<std::string> played(rig.Dispatched().begin() + before, rig.Dispatched().end());
        EXPECT_FALSE(waited) << "a frame waited for the held worker";
        EXPECT_EQ(played, (std::vector<std::string>{"t_answer@0", "wait@0"}));
        EXPECT_TRUE(conductor.HasWorker());
        EXPECT_EQ(conductor.stateId, 1);
        EXPECT_EQ(conductor.playMode, mode);
        Open();
        watchdog.join();

        // Let go, the worker gives its chunk to the next frame that asks (here
        // waiting as long as it reads), and the frame after plays it whole.
        Scenario::ScenarioConductor::SetWorkerWaitLimit(std::chrono::hours(1));
        rig.Frame(2);
        const std::vector<std::string> next(rig.Dispatched().begin() + before, rig.Dispatched().end());
        EXPECT_EQ(next, (std::vector<std::string>{"t_answer@0", "wait@0", "t_answer@1", "wait@1"}));
        EXPECT_EQ(conductor.playMode, mode);
        conductor.Close();
        conductor.playMode = Scenario::PlayNormal;
    }
}

// The swap needs the chunk in hand and waits for all of it, whatever the
// frame's limit.
TEST_F(JoinDisciplineTest, TheSwapWaitsForTheWholeChunk)
{
    Scenario::ScenarioConductor::SetWorkerWaitLimit(Scenario::ScenarioConductor::kWorkerWaitLimit);
    rig.WriteScript("held", {"あ<pb>", "い<pb>", "う<pb>"});
    Hold();
    rig.Conductor().Start("held");
    Scenario::ScenarioConductor::SetWorkerHook(nullptr);
    EXPECT_EQ(Drain(rig.Conductor().GetPlayQueue()), "あ0 <pb>0 /0");
    std::thread releaser = ReleaseLater();
    rig.Conductor().StartParseThread();
    EXPECT_TRUE(m_released);
    releaser.join();
    EXPECT_EQ(Chunks(rig.Conductor()), (std::vector<std::string>{"い1 <pb>1 /1", "う2 <pb>2 /2", "<scenarioend>3"}));
}

// Closing the script (the story's end, a jump, a new game, the scene going)
// while the worker reads a chunk returns at once: the chunk is left to the
// worker, which stops at the end of its tag. What the conductor reads next,
// while that worker is still held, is the new script's alone, and nothing
// of the left chunk reaches it afterwards. A jump or a new game keeps the
// worker (no thread starts or ends on their frame); a close ends it.
TEST_F(JoinDisciplineTest, ClosingTheScriptLeavesTheChunkInHandToTheWorker)
{
    rig.WriteScript("held", {"あ<pb>", "い<pb>", "う<pb>"});
    rig.WriteScript("next", {"え<pb>", "お"});
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    const std::vector<std::string> fromTheTop = {"え0 <pb>0 /0", "お1 /1 <scenarioend>2"};
    const std::vector<std::string> fromLine1 = {"お1 /1 <scenarioend>2"};
    struct Row {
        const char* title;
        std::function<void()> close;
        // What the conductor plays once the operation returned.
        std::vector<std::string> then;
        int threadsStarted;
    };
    std::unique_ptr<Scenario::ScenarioConductor> other;
    const std::vector<Row> rows = {
        {"close then start", [&] { conductor.Close(); conductor.Start("next"); }, fromTheTop, 1},
        {"start", [&] { conductor.Start("next"); }, fromTheTop, 0},
        {"jump", [&] { conductor.JumpToLine("next", 1); }, fromLine1, 0},
        {"destruction", [&] { other.reset(); conductor.Start("next"); }, fromTheTop, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        Utility::RetiredThreads::JoinAll();
        Scenario::ScenarioConductor& held = std::string(row.title) == "destruction"
                                                ? *(other = std::make_unique<Scenario::ScenarioConductor>())
                                                : conductor;
        held.scene = &rig.Scene();
        m_released = false;
        Hold();
        held.Start("held");
        Scenario::ScenarioConductor::SetWorkerHook(nullptr);
        ASSERT_TRUE(Entered());
        std::thread watchdog = Watchdog();
        std::atomic<int> starts{0};
        Scenario::ScenarioConductor::SetThreadStartHook([&] { ++starts; });
        row.close();
        EXPECT_FALSE(m_released) << "closing the script waited for the worker";
        EXPECT_EQ(Chunks(conductor), row.then);
        Scenario::ScenarioConductor::SetThreadStartHook(nullptr);
        EXPECT_EQ(starts, row.threadsStarted);
        Open();
        watchdog.join();
        // Let go, the left worker ends, and nothing of its script follows.
        Utility::RetiredThreads::JoinAll();
        conductor.StartParseThread();
        EXPECT_EQ(conductor.GetPlayQueue().Count(), 0u);
        conductor.Close();
    }
}

TEST_F(ScenarioParserTest, OneWorkerThreadParsesEveryChunkUntilClose)
{
    rig.WriteScript("one", {"あ<pb>", "い<pb>", "う<pb>"});
    rig.WriteScript("two", {"え<pb>", "お"});
    std::mutex mutex;
    std::vector<std::thread::id> parsers;
    Scenario::ScenarioConductor::SetWorkerHook([&] {
        std::lock_guard<std::mutex> lock(mutex);
        parsers.push_back(std::this_thread::get_id());
    });
    int starts = 0;
    Scenario::ScenarioConductor::SetThreadStartHook([&] { ++starts; });
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    conductor.Start("one");
    EXPECT_EQ(Chunks(conductor), (std::vector<std::string>{"あ0 <pb>0 /0", "い1 <pb>1 /1", "う2 <pb>2 /2", "<scenarioend>3"}));
    conductor.JumpToLine("two", 0);
    EXPECT_EQ(Chunks(conductor), (std::vector<std::string>{"え0 <pb>0 /0", "お1 /1 <scenarioend>2"}));
    EXPECT_EQ(starts, 1);
    // Close ends the thread (a chunk given to it it still reads, told to
    // stop); the next script starts another.
    conductor.Close();
    Utility::RetiredThreads::JoinAll();
    conductor.Start("one");
    EXPECT_EQ(starts, 2);
    conductor.Close();
    Utility::RetiredThreads::JoinAll();
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(parsers.size(), 5u);
    for (size_t chunk = 0; chunk < 4; ++chunk) {
        EXPECT_EQ(parsers[chunk], parsers.front());
        EXPECT_NE(parsers[chunk], std::this_thread::get_id());
    }
}

// Close tells the worker to end and goes on: a worker slow to end (one the
// system has set aside, or still closing its fonts) is joined by the
// shutdown, not by the frame that closed the script.
TEST_F(ScenarioParserTest, CloseDoesNotWaitForTheWorkersEnd)
{
    rig.WriteScript("one", {"あ<pb>", "い<pb>"});
    Utility::RetiredThreads::JoinAll();
    std::atomic<bool> ending{false};
    std::atomic<bool> release{false};
    Scenario::ScenarioConductor::SetWorkerEndHook([&] {
        ending = true;
        // Bounded, so that a Close that waits for the end fails the checks
        // below rather than hanging.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
    });
    rig.Conductor().Start("one");
    Scenario::ScenarioConductor::SetWorkerEndHook(nullptr);
    rig.Conductor().Close();
    EXPECT_EQ(Utility::RetiredThreads::Count(), 1);
    release = true;
    Utility::RetiredThreads::JoinAll();
    EXPECT_TRUE(ending);
    EXPECT_EQ(Utility::RetiredThreads::Count(), 0);
}

// Hand-overs race the worker for each chunk: whichever thread parses it,
// every page arrives once and in order. The main thread comes back for the
// chunk at once or a little later, so that it finds the chunk untaken, in
// the worker's hands or done.
TEST_F(ScenarioParserTest, UnpacedHandOversKeepEveryPageInOrder)
{
    constexpr int kPages = 400;
    Lines script;
    for (int page = 0; page < kPages; ++page)
        script.push_back("あ<pb>");
    rig.WriteScript("race", script);
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    conductor.Start("race");
    const std::array<std::chrono::microseconds, 4> delays = {
        std::chrono::microseconds(0), std::chrono::microseconds(30), std::chrono::microseconds(60),
        std::chrono::microseconds(150)};
    for (int page = 0; page < kPages; ++page) {
        const std::string n = std::to_string(page);
        const auto until = std::chrono::steady_clock::now() + delays[page % delays.size()];
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        ASSERT_EQ(Drain(conductor.GetPlayQueue()), "あ" + n + " <pb>" + n + " /" + n);
        conductor.StartParseThread();
    }
    EXPECT_EQ(Drain(conductor.GetPlayQueue()), "<scenarioend>" + std::to_string(kPages));
    EXPECT_FALSE(conductor.HasWorker());
}

TEST_F(ScenarioParserTest, AThreadThatCannotStartParsesOnTheMainThread)
{
    rig.WriteScript("nothread", {"あ<pb>", "い<pb>"});
    Scenario::ScenarioConductor::SetThreadStartHook(
        [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); });
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    conductor.Start("nothread");
    EXPECT_FALSE(conductor.HasWorker());
    EXPECT_TRUE(rig.log.Contains("scenario parse worker not started"));
    EXPECT_EQ(Chunks(conductor), (std::vector<std::string>{"あ0 <pb>0 /0", "い1 <pb>1 /1", "<scenarioend>2"}));
}

} // namespace
