// Runs every registered benchmark and prints one line per figure as
// "name: value unit". A benchmark's name is its figure's name; its time is
// printed in the unit its name ends with (".ns", ".us", ".ms", else ns).
// Counters a benchmark sets are printed as figures of their own, named after
// the counter, with the unit after a '|' in the counter name when given
// ("frame.typical.mpx_s|Mpx/s").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bench/BenchReport.h"

namespace Bench {
namespace {
struct Line {
    std::string name;
    double value;
    std::string unit;
};
std::mutex g_mutex;
std::vector<Line>& Figures()
{
    static std::vector<Line> figures;
    return figures;
}
} // namespace

void Figure(const std::string& name, double value, const std::string& unit)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Figures().push_back({name, value, unit});
}

void Compare(const std::string& name, const std::string& yardstick, const std::function<double(int)>& ours,
             const std::function<double(int)>& theirs)
{
    ours(5);
    theirs(5);
    double best = 1e9, bestTheirs = 1e9;
    for (int r = 0; r < 5; ++r) {
        best = std::min(best, ours(20));
        bestTheirs = std::min(bestTheirs, theirs(20));
    }
    Figure(name + ".ours.ms", best * 1e3, "ms");
    Figure(name + "." + yardstick + ".ms", bestTheirs * 1e3, "ms");
    Figure(name + ".ratio_vs_" + yardstick, bestTheirs / best, "x");
}

namespace {

bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class LineReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::printf("%s: error %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                continue;
            }
            // Only the plain run or the mean of repetitions is a figure.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean")
                continue;
            std::string name = run.run_name.function_name;
            const double seconds = run.GetAdjustedRealTime() * UnitSeconds(run.time_unit);
            if (EndsWith(name, ".ms"))
                std::printf("%s: %.3f ms\n", name.c_str(), seconds * 1e3);
            else if (EndsWith(name, ".us"))
                std::printf("%s: %.3f us\n", name.c_str(), seconds * 1e6);
            else if (EndsWith(name, ".s"))
                std::printf("%s: %.4f s\n", name.c_str(), seconds);
            else
                std::printf("%s: %.1f ns\n", name.c_str(), seconds * 1e9);
            for (const auto& [counterName, counter] : run.counters) {
                std::string figure = counterName;
                std::string unit;
                const auto bar = figure.find('|');
                if (bar != std::string::npos) {
                    unit = figure.substr(bar + 1);
                    figure = figure.substr(0, bar);
                }
                std::printf("%s: %.4g %s\n", figure.c_str(), static_cast<double>(counter.value), unit.c_str());
            }
            std::fflush(stdout);
        }
    }

private:
    static double UnitSeconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        default: return 1.0;
        }
    }
};

} // namespace
} // namespace Bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Bench::LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& line : Bench::Figures())
        std::printf("%s: %.4g %s\n", line.name.c_str(), line.value, line.unit.c_str());
    benchmark::Shutdown();
    return 0;
}
