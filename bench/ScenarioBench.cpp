// Scenario scripts: reading, decoding and element parsing, and the read-text
// marks. Figures: scenario.parse.mb_per_s (a 4 MB script of typical lines),
// scenario.parse.long_line.ms (the slowest 100,000-character line),
// readmarks.scan.ms (a 1 MB script), readmarks.save.ms and readmarks.load.ms
// (100,000 marks over 20 scripts, a real database file: the shutdown's whole
// write), system.persist.page.ms and system.persist.write.ms (the running
// game's page end).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReadMarks.h"
#include "bench/BenchReport.h"
#include "data/FileManager.h"
#include "data/PlayData.h"
#include "data/SQLiteConnection.h"
#include "data/StdioFileMediator.h"
#include "data/SystemVariableManager.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/CommandManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"
#include "scene/SystemDataSync.h"
#include "scenario/ElementCollector.h"
#include "scenario/ElementParser.h"
#include "util/Cp932.h"

namespace fs = std::filesystem;

namespace {

// A game folder in the temporary folder with generated scripts and a save
// database holding the read-marks table.
struct ScenarioFiles {
    fs::path folder;
    std::unique_ptr<IO::FileManager> files;

    ScenarioFiles()
    {
        folder = fs::temp_directory_path() / ("qvbench-scenario-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Resource" / "Scenario");
        files = std::make_unique<IO::FileManager>(folder.string());
    }
    ~ScenarioFiles()
    {
        files.reset();
        std::error_code error;
        fs::remove_all(folder, error);
    }

    std::string ScriptPath(const std::string& name) const
    {
        return files->GetPath(IO::FolderKind::Scenario) + name + ".qv";
    }
    void WriteScript(const std::string& name, const std::string& utf8) const
    {
        std::ofstream out(ScriptPath(name), std::ios::binary | std::ios::trunc);
        const std::string bytes = Utility::Utf8ToCp932(utf8);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

// The lines a scenario is made of, in the proportions of a real one.
const std::vector<std::string> TypicalLines = {
    "// 第三章　夕暮れの駅",
    "<set position=\"背景下\" object=\"bg_station.png\" section=\"center,middle\">",
    "<textboxtype type=\"dialogue\">",
    "<voice name=\"A0123\" object=\"立ち絵中\">",
    "＠少女",
    "「%name%さん、電車が来るまであと十分だって。ソファで待っていようか」",
    "ホームには表示板の光だけが、ぼんやりと浮かんでいた。",
    "<ruby value=\"ゆうぐ\">夕暮</ruby>れの空に<color value=\"ff8040\">ポスター</color>が映える。",
    "<pb>",
    "",
    "<wait time=\"500\">   // a pause before the train",
};

std::string MakeScript(size_t bytes, size_t& lines)
{
    std::string text;
    lines = 0;
    while (text.size() < bytes) {
        text += TypicalLines[lines % TypicalLines.size()];
        text += "\r\n";
        ++lines;
    }
    return text;
}

size_t ParseWholeScript(const std::string& path)
{
    IO::StdioFileMediator reader;
    reader.Open(IO::StdioFileMediator::PlainFile, path);
    const Scenario::ElementParser parser;
    Scenario::ElementCollector out;
    std::string line;
    size_t elements = 0;
    for (std::int32_t index = 0; reader.ReadLine(line); ++index) {
        Scenario::ElementParser::CutComment(line);
        parser.ParseLine(line, index, out);
        elements += out.Count();
        out.Clear();
    }
    return elements;
}

} // namespace

static void ParseTypicalScript(benchmark::State& state)
{
    ScenarioFiles files;
    size_t lines = 0;
    const std::string script = MakeScript(4u << 20, lines);
    files.WriteScript("typical", script);
    const std::string path = files.ScriptPath("typical");
    const size_t stored = static_cast<size_t>(fs::file_size(path));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseWholeScript(path));
    state.counters["scenario.parse.mb_per_s|MB/s"] = benchmark::Counter(
        static_cast<double>(stored) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(ParseTypicalScript)->Name("scenario.parse.4mb.ms")->Unit(benchmark::kMillisecond)->Iterations(5);

static void ParseLongLines(benchmark::State& state)
{
    auto repeat = [](const std::string& piece, size_t count) {
        std::string text;
        for (size_t k = 0; k < count; ++k)
            text += piece;
        return text;
    };
    const std::vector<std::string> lines = {
        repeat("あ", 100000), repeat("<pb>", 25000), "<x " + repeat("a", 99990) + "=\"1\">",
        "<x a=\"" + repeat("b", 99990), repeat("<", 100000),
    };
    const Scenario::ElementParser parser;
    // Each line's best time over the runs, so that a line is measured and
    // not the machine's other work; the figure is the slowest line.
    std::vector<double> best(lines.size(), 1e9);
    for (auto _ : state) {
        for (size_t k = 0; k < lines.size(); ++k) {
            const auto start = std::chrono::steady_clock::now();
            Scenario::ElementCollector out;
            parser.ParseLine(lines[k], 0, out);
            benchmark::DoNotOptimize(out.Count());
            out.Clear();
            best[k] = std::min(best[k], std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start).count());
        }
    }
    Bench::Figure("scenario.parse.long_line.ms", *std::max_element(best.begin(), best.end()), "ms");
}
BENCHMARK(ParseLongLines)->Name("scenario.parse.long_lines_all.ms")->Unit(benchmark::kMillisecond)->Iterations(7);

static void ScanOneMegabyte(benchmark::State& state)
{
    ScenarioFiles files;
    size_t lines = 0;
    files.WriteScript("scan", MakeScript(1u << 20, lines));
    for (auto _ : state) {
        Scenario::AlreadyReadTextManager marks;
        marks.SetTextTags("textboxtype");
        benchmark::DoNotOptimize(marks.ScanScript("scan"));
    }
}
BENCHMARK(ScanOneMegabyte)->Name("readmarks.scan.ms")->Unit(benchmark::kMillisecond)->Iterations(20);

namespace {

// 20 scripts of 5,000 text lines each (and as many other lines), every
// other text line read, and a save database with the table.
struct MarkFiles : ScenarioFiles {
    fs::path save;

    MarkFiles()
    {
        std::string script;
        for (int i = 0; i < 5000; ++i)
            script += "＠少女\r\n「おはよう」\r\n";
        for (int s = 0; s < 20; ++s)
            WriteScript("script" + std::to_string(s), script);
        save = folder / "savedata.qved";
        SQLite::Connection maker;
        maker.Open(":memory:");
        maker.Execute("CREATE TABLE alreadyreaddata (scriptfile TEXT, scriptline INTEGER, value INTEGER DEFAULT 0);");
        maker.Execute("VACUUM INTO '" + save.string() + "';");
    }

    void Fill(Scenario::AlreadyReadTextManager& marks) const
    {
        marks.SetTextTags("textboxtype");
        for (int s = 0; s < 20; ++s) {
            const std::string name = "script" + std::to_string(s);
            marks.ScanScript(name);
            for (int line = 0; line < 10000; line += 4)
                marks.MarkRead(name, line);
        }
    }
};

} // namespace

static void SaveMarks(benchmark::State& state)
{
    MarkFiles files;
    Scenario::AlreadyReadTextManager marks;
    files.Fill(marks);
    SQLite::Connection save;
    save.Open(files.save.string());
    for (auto _ : state)
        benchmark::DoNotOptimize(marks.Save(save));
}
BENCHMARK(SaveMarks)->Name("readmarks.save.ms")->Unit(benchmark::kMillisecond)->Iterations(5);

static void LoadMarks(benchmark::State& state)
{
    MarkFiles files;
    SQLite::Connection save;
    save.Open(files.save.string());
    {
        Scenario::AlreadyReadTextManager marks;
        files.Fill(marks);
        marks.Save(save);
    }
    for (auto _ : state) {
        Scenario::AlreadyReadTextManager marks;
        marks.SetTextTags("textboxtype");
        marks.Load(save);
        benchmark::DoNotOptimize(marks.IsRead("script0", 0));
    }
}
BENCHMARK(LoadMarks)->Name("readmarks.load.ms")->Unit(benchmark::kMillisecond)->Iterations(5);

// The running game's page end: the reader leaves a page of 20 text lines and
// a picture was unlocked on it, with 10,000 read marks already stored.
// system.persist.page.ms is what the frame spends: the marks and the unlock
// set, the changes collected and handed to the writer's thread.
// system.persist.write.ms (median) is that thread's time until both are
// committed to the file, which the frame does not wait for.
static void PersistPage(benchmark::State& state)
{
    MarkFiles files;
    {
        SQLite::Connection maker;
        maker.Open(files.save.string());
        maker.Execute("CREATE TABLE systemvariable (name TEXT, value INTEGER DEFAULT 0);"
                      "CREATE TABLE keyvalue (key TEXT, value TEXT DEFAULT '');"
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
                      " INSERT INTO systemvariable SELECT printf('ev%03d', i), 0 FROM n;");
        Bench::StoreReadMarks(maker, 10000);
    }
    SQLite::Connection save;
    save.Open(files.save.string());
    Variable::SystemVariableManager system;
    system.Deserialize(save);
    Scenario::AlreadyReadTextManager marks;
    marks.SetTextTags("textboxtype");
    marks.Load(save);
    Scenes::SystemDataSync sync;
    sync.Start(files.save.string(), 0);
    std::vector<double> writes;
    int page = 0;
    for (auto _ : state) {
        // Text lines stand at the even indexes, 250 pages a script.
        const std::string script = "script" + std::to_string(page / 250 % 20);
        marks.ScanScript(script);
        char unlock[16];
        std::snprintf(unlock, sizeof unlock, "ev%03d", page % 300);
        const auto start = std::chrono::steady_clock::now();
        for (int line = 0; line < 20; ++line)
            marks.MarkRead(script, (page % 250 * 20 + line) * 2);
        system.SetValue(unlock, 1);
        sync.Update(static_cast<std::uint32_t>(page) * 17);
        const auto handed = std::chrono::steady_clock::now();
        sync.Flush();
        const auto written = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(handed - start).count());
        writes.push_back(std::chrono::duration<double, std::milli>(written - handed).count());
        ++page;
    }
    sync.Stop();
    std::sort(writes.begin(), writes.end());
    if (!writes.empty())
        Bench::Figure("system.persist.write.ms", writes[writes.size() / 2], "ms");
}
BENCHMARK(PersistPage)->Name("system.persist.page.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// The conductor on a scenario scene: scenario.start.ms (Start on a 1 MB
// script, cold: the read-mark scan and the first chunk), scenario.jump_to_line.ms
// (to the last line of a 1 MB script), scenario.dispatch.ns (one element
// through Run and Dispatch to a command that does nothing) and
// scenario.join_wait.p99.us and scenario.join_wait_max.us (the 99th
// percentile and the longest wait of the main thread for the parse worker
// while SkipAll runs unpaced over a 1 MB script of one-page chunks, measured
// around the whole swap; goals 1,000 and 4,000 us, well inside a frame).
namespace {

class NopCommand : public Scenario::ScriptCommand {
public:
    Scenario::ScenarioStateId Execute(Scenes::Scene&, const Scenario::Element&) override { return 1; }
};

std::string OnePagePerLine(size_t bytes, size_t& lines)
{
    std::string text;
    lines = 0;
    while (text.size() < bytes) {
        text += "「電車が来るまであと十分だって」<pb>\r\n";
        ++lines;
    }
    return text;
}

// A scene manager holding one scenario scene whose conductor reads the
// generated scripts, and a command manager with the one bench command.
struct ConductorBench {
    ScenarioFiles files;
    Scenes::SceneManager manager;
    Scenario::CommandManager commands;
    Scenes::ScenarioScene* scene = nullptr;

    ConductorBench()
    {
        commands.Initialize({{"bench_nop", &Utility::CreateInstance<Scenario::ScriptCommand, NopCommand>}});
        scene = new Scenes::ScenarioScene(); // owned by the manager from here on
        scene->GetConductor().scene = scene;
    }
    Scenario::ScenarioConductor& Conductor() { return scene->GetConductor(); }
    // A 1 MB script of typical lines, or of one page a line; its line count.
    size_t WriteScript(const std::string& name, bool onePagePerLine)
    {
        size_t lines = 0;
        files.WriteScript(name, onePagePerLine ? OnePagePerLine(1u << 20, lines) : MakeScript(1u << 20, lines));
        return lines;
    }
};

} // namespace

static void StartCold(benchmark::State& state)
{
    ConductorBench bench;
    bench.WriteScript("start", false);
    for (auto _ : state) {
        state.PauseTiming();
        auto marks = std::make_unique<Scenario::AlreadyReadTextManager>();
        marks->SetTextTags("textboxtype");
        state.ResumeTiming();
        bench.Conductor().Start("start");
        state.PauseTiming();
        bench.Conductor().Close();
        marks.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartCold)->Name("scenario.start.ms")->Unit(benchmark::kMillisecond)->Iterations(20);

static void JumpToLastLine(benchmark::State& state)
{
    ConductorBench bench;
    const size_t lines = bench.WriteScript("jump", false);
    Scenario::AlreadyReadTextManager marks;
    for (auto _ : state) {
        bench.Conductor().JumpToLine("jump", static_cast<std::int32_t>(lines - 1));
        state.PauseTiming();
        bench.Conductor().Close();
        state.ResumeTiming();
    }
}
BENCHMARK(JumpToLastLine)->Name("scenario.jump_to_line.ms")->Unit(benchmark::kMillisecond)->Iterations(20);

// A load resuming near the end of a 1 MB script: the lines before the saved
// one read for the voice rule, the script opened and scanned for the read
// marks, skipped to the line and its first chunk parsed.
static void ResumeNearTheEnd(benchmark::State& state)
{
    ConductorBench bench;
    const size_t lines = bench.WriteScript("resume", false);
    Scenario::AlreadyReadTextManager marks;
    marks.SetTextTags("textboxtype");
    Variable::PlayData play;
    for (auto _ : state) {
        state.PauseTiming();
        play.scriptFile = "resume";
        play.scriptLine = static_cast<std::int32_t>(lines - 8);
        state.ResumeTiming();
        bench.scene->ResumeFromPlayData();
        state.PauseTiming();
        bench.Conductor().Close();
        state.ResumeTiming();
    }
}
BENCHMARK(ResumeNearTheEnd)->Name("scenario.resume.ms")->Unit(benchmark::kMillisecond)->Iterations(20);

static void DispatchOne(benchmark::State& state)
{
    ConductorBench bench;
    constexpr int kElements = 100000;
    Scenario::ScenarioConductor& conductor = bench.Conductor();
    double best = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kElements; ++i)
            conductor.GetPlayQueue().PushBack(std::make_unique<Scenario::Element>("bench_nop"));
        state.ResumeTiming();
        const auto before = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(conductor.GetExecutor().Run());
        const auto after = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(after - before).count() / kElements);
    }
    state.counters["scenario.dispatch.ns|ns"] = best;
}
BENCHMARK(DispatchOne)->Name("scenario.dispatch_100k.ms")->Unit(benchmark::kMillisecond)->Iterations(10);

static void SkipAllJoins(benchmark::State& state)
{
    ConductorBench bench;
    const size_t lines = bench.WriteScript("skip", true);
    Scenario::AlreadyReadTextManager marks;
    Scenario::ScenarioConductor& conductor = bench.Conductor();
    conductor.playMode = Scenario::PlaySkipAll;
    std::vector<double> waits;
    waits.reserve(3 * (lines + 1));
    for (auto _ : state) {
        conductor.Start("skip");
        for (size_t page = 0; page <= lines; ++page) {
            conductor.GetExecutor().Run();
            const auto before = std::chrono::steady_clock::now();
            conductor.StartParseThread();
            const auto after = std::chrono::steady_clock::now();
            waits.push_back(std::chrono::duration<double, std::micro>(after - before).count());
        }
        conductor.Close();
    }
    std::sort(waits.begin(), waits.end());
    Bench::Figure("scenario.join_wait.p99.us", waits[waits.size() * 99 / 100], "us");
    Bench::Figure("scenario.join_wait_max.us", waits.back(), "us");
}
BENCHMARK(SkipAllJoins)->Name("scenario.skip_all_1mb.ms")->Unit(benchmark::kMillisecond)->Iterations(3);

// A "jump" to a label 9,900 lines into a 10,000-line script of typical
// lines, through its command: the block search, the reopen and the first
// chunk. Figure: scenario.jump.ms (the mean; goal at most 8 ms, half a frame).
static void JumpToLabel(benchmark::State& state)
{
    ConductorBench bench;
    // Every registered command, "jump" among them, replaces the bench's one.
    bench.commands.Clear();
    bench.commands.Initialize();
    std::string text;
    for (size_t line = 0; line < 10000; ++line) {
        text += line == 9900 ? "<block name=\"target\">" : TypicalLines[line % TypicalLines.size()];
        text += "\r\n";
    }
    bench.files.WriteScript("labels", text);
    Scenario::AlreadyReadTextManager marks;
    Scenario::Element jump("jump");
    jump.AddAttribute("file", "labels");
    jump.AddAttribute("block", "target");
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench.Conductor().GetExecutor().Dispatch(&jump));
        const auto after = std::chrono::steady_clock::now();
        total += std::chrono::duration<double, std::milli>(after - before).count();
        ++runs;
        state.PauseTiming();
        if (bench.Conductor().GetPlayQueue().Count() == 0)
            state.SkipWithError("the jump found nothing to play");
        bench.Conductor().Close();
        state.ResumeTiming();
    }
    Bench::Figure("scenario.jump.ms", runs > 0 ? total / runs : 0, "ms");
}
BENCHMARK(JumpToLabel)->Name("scenario.jump_to_label.ms")->Unit(benchmark::kMillisecond)->Iterations(20);
