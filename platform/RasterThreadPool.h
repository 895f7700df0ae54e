#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

// A small pool for the row bands of large passes. Run hands out task
// numbers 0 .. count - 1 to the workers and the calling thread, and returns
// when all are done. The workers are joined by the destructor.
class RasterThreadPool {
public:
    RasterThreadPool() = default;
    ~RasterThreadPool();
    RasterThreadPool(const RasterThreadPool&) = delete;
    RasterThreadPool& operator=(const RasterThreadPool&) = delete;

    // Total threads including the caller; 1 runs everything on the caller.
    // The workers start with the first Run that has work for them, so a
    // device that never draws a large pass starts no thread.
    void SetThreadCount(int count);
    int GetThreadCount() const { return m_threads; }
    void Run(int count, const std::function<void(int)>& task);

    // The count a game draws with: QV_DRAW_THREADS when it is set to a number
    // from 1 to 64, else the machine's hardware threads, at most 8 (beyond
    // that the frame is bound by memory, not by arithmetic).
    static int ChooseThreadCount();

    // What the bands of the passes run since the last call cost on the wall
    // clock: each band's time, and how long the calling thread, its own
    // bands done, waited for the last worker's. A benchmark tells by these a
    // frame that waited for a band from one that waited for something else.
    struct Timings {
        int passes = 0;
        int bands = 0;
        double bandsMs = 0;
        double longestBandMs = 0;
        double lastBandWaitMs = 0;
    };
    Timings TakeTimings();
    // The workers' thread ids (for a benchmark's reads of /proc), none
    // before the first pass that woke them.
    std::vector<pid_t> WorkerThreadIds();

private:
    void Worker();
    // Runs band `index` with m_mutex unlocked; counts it under the lock.
    void RunBand(std::unique_lock<std::mutex>& lock, const std::function<void(int)>& task, int index);
    void Stop();
    bool TakeTask(int& index);

    int m_threads = 1;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_task = nullptr;
    int m_count = 0;
    int m_next = 0;
    int m_running = 0;
    unsigned m_generation = 0;
    bool m_stop = false;
    Timings m_timings;
    std::vector<pid_t> m_workerIds;
};

} // namespace Platform
