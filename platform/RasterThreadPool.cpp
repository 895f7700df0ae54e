#include "platform/RasterThreadPool.h"

#include <algorithm>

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
    if (count == GetThreadCount())
        return;
    Stop();
    for (int i = 1; i < count; ++i)
        m_workers.emplace_back([this] { Worker(); });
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
    if (m_workers.empty() || count == 1) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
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
