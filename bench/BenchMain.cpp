// Runs every registered benchmark and prints one line per figure as
// "name: value unit". A benchmark's name is its figure's name; its time is
// printed in the unit its name ends with (".ns", ".us", ".ms", else ns).
// Counters a benchmark sets are printed as figures of their own, named after
// the counter, with the unit after a '|' in the counter name when given
// ("frame.typical.mpx_s|Mpx/s").
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "platform/RasterTexture.h"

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

// The threads of the process besides the main one, and its resident memory:
// a figure must leave neither behind, or the figures after it are taken on a
// machine busier than the player's.
struct Leftovers {
    std::vector<std::string> threads; // by name
    double residentMb = 0;

    static Leftovers Now()
    {
        Leftovers now;
        const std::string self = std::to_string(getpid());
        if (DIR* tasks = opendir("/proc/self/task")) {
            while (const dirent* task = readdir(tasks)) {
                const std::string id = task->d_name;
                if (id == "." || id == ".." || id == self)
                    continue;
                std::ifstream comm("/proc/self/task/" + id + "/comm");
                std::string name;
                std::getline(comm, name);
                now.threads.push_back(name);
            }
            closedir(tasks);
        }
        std::sort(now.threads.begin(), now.threads.end());
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                now.residentMb = std::atof(line.c_str() + 6) / 1024.0;
        return now;
    }
};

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
        if (!runs.empty())
            WarnLeftovers(runs.front().run_name.function_name);
    }

private:
    // Names on standard error what a figure left running: the threads it
    // started that are still there, and memory it kept beyond a little.
    void WarnLeftovers(const std::string& figure)
    {
        // What a figure freed goes back to the system, its threads' arenas
        // and the pages kept for freed pictures too, so the next figure
        // starts on a heap like a fresh process's.
        malloc_trim(0);
        Platform::RasterTexture::ReleaseSparePixels();
        const Leftovers now = Leftovers::Now();
        std::vector<std::string> started;
        std::set_difference(now.threads.begin(), now.threads.end(), m_last.threads.begin(), m_last.threads.end(),
                            std::back_inserter(started));
        if (!started.empty()) {
            std::string names;
            for (const std::string& name : started)
                names += (names.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "%s: left %zu thread(s) running: %s\n", figure.c_str(), started.size(), names.c_str());
        }
        if (now.residentMb > m_last.residentMb + kKeptMb)
            std::fprintf(stderr, "%s: left %.0f MB more resident\n", figure.c_str(), now.residentMb - m_last.residentMb);
        std::fflush(stderr);
        m_last = now;
    }

    static constexpr double kKeptMb = 16;
    Leftovers m_last = Leftovers::Now();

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
