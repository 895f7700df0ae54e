#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/RasterThreadPool.h"

namespace Bench {

// Where a frame's wall time went, as the kernel counts it for the threads
// that make it. Beside the main thread's processor time: its time on the run
// queue (ready, but another thread had the core), its sleeps (blocked on a
// lock, a condition, a join or the disk: a wait in the engine), the time
// neither (the host's: a virtual machine's processor the host did not run),
// the host's stolen ticks on the processors it ran on, and the drawing
// bands' share. Everything is read before and
// after the frame, never inside it; a read is a pread of a file kept open.
class FrameWaits {
public:
    struct Sample {
        double runQueueMs = 0;
        long voluntary = 0;
        long involuntary = 0;
        std::vector<long long> stolenTicks; // by processor
        long long stolenTicksAll = 0;
        int cpu = -1;
        double bandRunMs = 0;
        double bandRunQueueMs = 0;
    };
    // What one frame spent, from two samples and its wall and processor ms.
    struct Frame {
        double waitMs = 0;     // asleep: neither running nor ready to run
        double runQueueMs = 0; // ready, without a core
        double hostMs = 0;     // none of those: taken by the host
        long sleeps = 0;       // voluntary switches: the waits' count
        long preempted = 0;
        long long stolenTicks = 0; // of the processors the frame began and ended on
        double bandsMs = 0;
        double longestBandMs = 0;
        double lastBandWaitMs = 0;
        double bandRunQueueMs = 0;
        int bands = 0;
        int passes = 0;
    };

    FrameWaits() : m_main(Open("/proc/thread-self/schedstat")), m_stat(Open("/proc/stat")) {}
    ~FrameWaits()
    {
        Close(m_main);
        Close(m_stat);
        for (const Band& band : m_bands)
            Close(band.file);
    }
    FrameWaits(const FrameWaits&) = delete;
    FrameWaits& operator=(const FrameWaits&) = delete;

    // The band threads to follow (their ids change when the pool restarts).
    void FollowBands(const std::vector<pid_t>& ids)
    {
        if (ids.size() == m_bands.size() &&
            std::equal(ids.begin(), ids.end(), m_bands.begin(), [](pid_t id, const Band& b) { return id == b.id; }))
            return;
        for (const Band& band : m_bands)
            Close(band.file);
        m_bands.clear();
        for (const pid_t id : ids)
            m_bands.push_back({id, Open(("/proc/self/task/" + std::to_string(id) + "/schedstat").c_str())});
    }

    Sample Take()
    {
        Sample s;
        double ran = 0;
        ReadSchedstat(m_main, ran, s.runQueueMs);
        for (const Band& band : m_bands) {
            double run = 0, queued = 0;
            ReadSchedstat(band.file, run, queued);
            s.bandRunMs += run;
            s.bandRunQueueMs += queued;
        }
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        s.voluntary = usage.ru_nvcsw;
        s.involuntary = usage.ru_nivcsw;
        s.cpu = sched_getcpu();
        ReadSteal(s.stolenTicks, s.stolenTicksAll);
        return s;
    }

    // The frame between two samples, with its wall and processor ms (the
    // processor clock of the thread is exact where schedstat's running time
    // lags by up to a tick for a running thread) and the bands' timings.
    static Frame Between(const Sample& before, const Sample& after, double wallMs, double cpuMs,
                         const Platform::RasterThreadPool::Timings& bands)
    {
        Frame f;
        f.runQueueMs = std::max(0.0, after.runQueueMs - before.runQueueMs);
        f.sleeps = after.voluntary - before.voluntary;
        f.preempted = after.involuntary - before.involuntary;
        auto stolenOn = [&](int cpu) {
            const auto k = static_cast<size_t>(cpu);
            return cpu >= 0 && k < before.stolenTicks.size() && k < after.stolenTicks.size()
                ? std::max(0LL, after.stolenTicks[k] - before.stolenTicks[k])
                : 0LL;
        };
        f.stolenTicks = stolenOn(before.cpu) + (after.cpu != before.cpu ? stolenOn(after.cpu) : 0);
        // What the wall clock has beside the running and the queueing is a
        // wait in the engine only where the thread went to sleep: a frame
        // that never slept lost it to the host (a virtual processor the
        // host did not run, counted as stolen in ticks of 10 ms, too coarse
        // to subtract). Where it slept, the ticks stolen meanwhile are the
        // host's, as far as they go.
        const double gap = std::max(0.0, wallMs - cpuMs - f.runQueueMs);
        const double stolenMs = static_cast<double>(f.stolenTicks) * 1000.0 / TicksPerSecond();
        f.waitMs = f.sleeps > 0 ? std::max(0.0, gap - stolenMs) : 0.0;
        f.hostMs = gap - f.waitMs;
        f.bandsMs = bands.bandsMs;
        f.longestBandMs = bands.longestBandMs;
        f.lastBandWaitMs = bands.lastBandWaitMs;
        f.bands = bands.bands;
        f.passes = bands.passes;
        f.bandRunQueueMs = std::max(0.0, after.bandRunQueueMs - before.bandRunQueueMs);
        return f;
    }

    // The frame as the slow-frame lists print it.
    static std::string Describe(const Frame& f)
    {
        char text[320];
        int n = std::snprintf(text, sizeof text,
                              "run queue %.2f, waited %.2f in %ld sleeps, preempted %ld, host %.2f, stolen %lld ticks",
                              f.runQueueMs, f.waitMs, f.sleeps, f.preempted, f.hostMs, f.stolenTicks);
        if (f.bands > 0 && n > 0 && static_cast<size_t>(n) < sizeof text)
            std::snprintf(text + n, sizeof text - static_cast<size_t>(n),
                          "; bands %d in %d passes, %.2f ms, longest %.2f, waited for the last %.2f, their run queue %.2f",
                          f.bands, f.passes, f.bandsMs, f.longestBandMs, f.lastBandWaitMs, f.bandRunQueueMs);
        return text;
    }

    static double TicksPerSecond()
    {
        const long ticks = sysconf(_SC_CLK_TCK);
        return ticks > 0 ? static_cast<double>(ticks) : 100.0;
    }

private:
    struct Band {
        pid_t id;
        int file;
    };

    static int Open(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }
    static void Close(int file)
    {
        if (file >= 0)
            close(file);
    }

    // schedstat: ns running, ns waiting on the run queue, time slices.
    static void ReadSchedstat(int file, double& runMs, double& queuedMs)
    {
        char text[96];
        const ssize_t n = file >= 0 ? pread(file, text, sizeof text - 1, 0) : -1;
        if (n <= 0)
            return;
        text[n] = '\0';
        unsigned long long run = 0, queued = 0;
        if (std::sscanf(text, "%llu %llu", &run, &queued) == 2) {
            runMs = static_cast<double>(run) / 1e6;
            queuedMs = static_cast<double>(queued) / 1e6;
        }
    }

    // /proc/stat's steal column (the eighth number), in ticks: of each
    // processor, and of all of them.
    void ReadSteal(std::vector<long long>& ticks, long long& all)
    {
        const ssize_t n = m_stat >= 0 ? pread(m_stat, m_text, sizeof m_text - 1, 0) : -1;
        if (n <= 0)
            return;
        m_text[n] = '\0';
        for (const char* line = m_text; line != nullptr && std::strncmp(line, "cpu", 3) == 0;) {
            long long v[8] = {};
            const char* numbers = std::strchr(line, ' ');
            if (numbers != nullptr &&
                std::sscanf(numbers, "%lld %lld %lld %lld %lld %lld %lld %lld", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                            &v[6], &v[7]) == 8) {
                const int cpu = line[3] == ' ' ? -1 : std::atoi(line + 3);
                if (cpu < 0)
                    all = v[7];
                else if (cpu < 1024) {
                    if (ticks.size() <= static_cast<size_t>(cpu))
                        ticks.resize(static_cast<size_t>(cpu) + 1, 0);
                    ticks[static_cast<size_t>(cpu)] = v[7];
                }
            }
            line = std::strchr(line, '\n');
            line = line != nullptr ? line + 1 : nullptr;
        }
    }

    int m_main;
    int m_stat;
    std::vector<Band> m_bands;
    char m_text[16384];
};

} // namespace Bench
