// The backlog's log with 20,000 records already in it: adding one page's
// record (backlog.add.us) and reading the four records of a page from the
// middle of the log (backlog.read_page.us).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scenario/HistoryManager.h"

namespace {

constexpr int kRecords = 20000;
const std::string kText = "「%name%さん、起きてる？　今日は表通りで市がたつ日だよ」<br>ソファで寝ちゃってた……。";

void Fill(Scenario::HistoryManager& history)
{
    for (int k = 0; k < kRecords; ++k)
        history.Add(kText, "A0001", "少女", "demo_01", k);
}

} // namespace

static void BacklogAdd(benchmark::State& state)
{
    Scenario::HistoryManager history;
    Fill(history);
    int line = kRecords;
    for (auto _ : state)
        history.Add(kText, "A0001", "少女", "demo_01", line++);
    benchmark::DoNotOptimize(history.GetCount());
}
BENCHMARK(BacklogAdd)->Name("backlog.add.us")->Unit(benchmark::kMicrosecond)->Iterations(20000);

static void BacklogReadPage(benchmark::State& state)
{
    Scenario::HistoryManager history;
    Fill(history);
    unsigned int first = 0;
    for (auto _ : state) {
        std::vector<Scenario::HistoryEntry> page;
        benchmark::DoNotOptimize(history.ReadPage(first, page));
        first = (first + 4001) % (kRecords - 4);
    }
}
BENCHMARK(BacklogReadPage)->Name("backlog.read_page.us")->Unit(benchmark::kMicrosecond);
