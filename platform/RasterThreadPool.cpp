/*
 * Runs a numbered set of bands over worker threads and the calling thread. Run publishes the task,
 * its count and a new generation under m_mutex and wakes the workers. Every thread then pulls the
 * next index with TakeTask and runs it unlocked through RunBand, which also adds to the timings.
 * The caller waits on m_done until every index is handed out and none is running, then clears the
 * task. Workers start lazily in Run and are joined by Stop, which SetThreadCount calls when the
 * count changes.
 */
#include "platform/RasterThreadPool.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/ThreadPriority.h"

namespace Platform {

RasterThreadPool::~RasterThreadPool() { Stop(); }

// m_stop is set under the lock so a worker's wait predicate sees it. It is reset after the join so
// a later Run can start a fresh set of workers.
void RasterThreadPool::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers)
        t.join();
    m_workers.clear();
    m_workerIds.clear();
    m_stop = false;
}

void RasterThreadPool::SetThreadCount(int count)
{
    count = std::clamp(count, 1, 64);
    if (count == m_threads)
        return;
    // The old workers are joined here; Run starts m_threads - 1 new ones on its next pass that has
    // work for them.
    Stop();
    m_threads = count;
}

int RasterThreadPool::ChooseThreadCount()
{
    // Only a whole decimal number from 1 to 64 counts: "12" gives 12, while "8x", "0" or "" fall
    // through to the hardware count.
    if (const char* forced = std::getenv("QV_DRAW_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(forced, &end, 10);
        if (end != forced && *end == '\0' && n >= 1 && n <= 64)
            return static_cast<int>(n);
    }
    const unsigned machine = std::thread::hardware_concurrency();
    // hardware_concurrency may report 0 when unknown, which the clamp turns into 1; a 16-thread
    // machine gives 8.
    return static_cast<int>(std::clamp(machine, 1u, 8u));
}

RasterThreadPool::Timings RasterThreadPool::TakeTimings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Timings taken = m_timings;
    m_timings = Timings();
    return taken;
}

std::vector<pid_t> RasterThreadPool::WorkerThreadIds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_workerIds;
}

void RasterThreadPool::RunBand(std::unique_lock<std::mutex>& lock, const std::function<void(int)>& task, int index)
{
    // The band is counted as running before the unlock, so Run's wait cannot see every index taken
    // and none running while this band still runs.
    ++m_running;
    lock.unlock();
    const auto begin = std::chrono::steady_clock::now();
    task(index);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    lock.lock();
    --m_running;
    ++m_timings.bands;
    m_timings.bandsMs += ms;
    m_timings.longestBandMs = std::max(m_timings.longestBandMs, ms);
}

bool RasterThreadPool::TakeTask(int& index)
{
    // m_task is null between passes, so a worker that wakes late takes nothing.
    if (m_task == nullptr || m_next >= m_count)
        return false;
    index = m_next++;
    return true;
}

void RasterThreadPool::Worker()
{
    // A band of the frame: the frame waits for it, so it runs as favoured
    // as the thread that draws (where that was allowed).
    FavourFrameWork(FrameWork::Drawing);
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_workerIds.push_back(gettid());
    for (;;) {
        // A worker serves each generation once; a spurious wake finds the generation unchanged and
        // sleeps again.
        m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        seen = m_generation;
        int index;
        while (TakeTask(index))
            RunBand(lock, *m_task, index);
        // Wakes Run to recheck its predicate once this worker has no more bands to take.
        m_done.notify_all();
    }
}

void RasterThreadPool::Run(int count, const std::function<void(int)>& task)
{
    if (count <= 0)
        return;
    if (m_threads == 1 || count == 1) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
    // The caller is one of the threads: with 4 threads, 3 workers are started.
    if (m_workers.empty())
        for (int i = 1; i < m_threads; ++i)
            m_workers.emplace_back([this] { Worker(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_task = &task;
    m_count = count;
    m_next = 0;
    ++m_generation;
    m_wake.notify_all();
    int index;
    while (TakeTask(index))
        RunBand(lock, task, index);
    const auto waitBegin = std::chrono::steady_clock::now();
    // Both conditions are needed: bands can still be running after the last index is handed out.
    m_done.wait(lock, [&] { return m_next >= m_count && m_running == 0; });
    ++m_timings.passes;
    m_timings.lastBandWaitMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - waitBegin).count();
    // Cleared because m_task points at the caller's function, which must not be reached after Run
    // returns.
    m_task = nullptr;
    m_count = 0;
}

} // namespace Platform
