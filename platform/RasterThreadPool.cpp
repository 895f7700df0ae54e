#include "platform/RasterThreadPool.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ThreadPriority.h"

namespace Platform {

RasterThreadPool::~RasterThreadPool() { Stop(); }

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
    m_stop = false;
}

void RasterThreadPool::SetThreadCount(int count)
{
    count = std::clamp(count, 1, 64);
    if (count == m_threads)
        return;
    Stop();
    m_threads = count;
}

int RasterThreadPool::ChooseThreadCount()
{
    if (const char* forced = std::getenv("QV_DRAW_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(forced, &end, 10);
        if (end != forced && *end == '\0' && n >= 1 && n <= 64)
            return static_cast<int>(n);
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(machine, 1u, 8u));
}

bool RasterThreadPool::TakeTask(int& index)
{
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
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        seen = m_generation;
        int index;
        while (TakeTask(index)) {
            ++m_running;
            const std::function<void(int)>* task = m_task;
            lock.unlock();
            (*task)(index);
            lock.lock();
            --m_running;
        }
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
    while (TakeTask(index)) {
        ++m_running;
        lock.unlock();
        task(index);
        lock.lock();
        --m_running;
    }
    m_done.wait(lock, [&] { return m_next >= m_count && m_running == 0; });
    m_task = nullptr;
    m_count = 0;
}

} // namespace Platform
