#pragma once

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
    void SetThreadCount(int count);
    int GetThreadCount() const { return static_cast<int>(m_workers.size()) + 1; }
    void Run(int count, const std::function<void(int)>& task);

private:
    void Worker();
    void Stop();
    bool TakeTask(int& index);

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
};

} // namespace Platform
