#include "platform/MoviePrefetch.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "debug/DebugManager.h"

namespace Platform {

MoviePrefetch::MoviePrefetch(size_t keep) : m_keep(std::max<size_t>(keep, 1)) {}

MoviePrefetch::~MoviePrefetch()
{
    Stop();
}

void MoviePrefetch::Stop()
{
    std::thread worker;
    std::deque<Entry> dropped;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
        worker = std::move(m_worker);
    }
    m_changed.notify_all();
    if (worker.joinable())
        worker.join();
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        dropped.swap(m_entries);
    }
    // A Take waiting for the worker's open finds the entry gone.
    m_changed.notify_all();
    // The decoders opened ahead close here, outside the lock.
}

void MoviePrefetch::Prepare(const std::string& path)
{
    if (path.empty())
        return;
    std::deque<std::unique_ptr<MovieDecoder>> closed;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stop) {
            // Past the shutdown step: what it would read is going.
            Debug::DebugManager::LogF("MoviePrefetch: prepare after the opener stopped, refused.(%s)\n",
                                      path.c_str());
            return;
        }
        const bool named = std::any_of(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& entry) { return entry.path == path && !entry.abandoned; });
        if (named)
            return;
        // The worker starts with the first movie named: a game or a screen
        // that names none never has the thread.
        if (!m_worker.joinable()) {
            try {
                m_worker = std::thread([this] { WorkerMain(); });
            } catch (const std::system_error&) {
                // Without the worker every movie is opened by its player.
                return;
            }
        }
        m_entries.push_back({path, State::Queued, nullptr});
        Trim(closed);
    }
    m_changed.notify_all();
    // Decoders dropped unused close here, outside the lock.
}

std::unique_ptr<MovieDecoder> MoviePrefetch::Take(const std::string& path)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto find = [&] {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& entry) { return entry.path == path && !entry.abandoned; });
    };
    auto it = find();
    if (it == m_entries.end())
        return nullptr;
    if (it->state == State::Queued) {
        // Not started: the opener does it now rather than wait behind others.
        m_entries.erase(it);
        return nullptr;
    }
    // Opened once, whoever asks: the worker's open is waited for.
    m_changed.wait(lock, [&] {
        it = find();
        return it == m_entries.end() || it->state != State::Opening;
    });
    if (it == m_entries.end())
        return nullptr;
    std::unique_ptr<MovieDecoder> decoder = std::move(it->decoder);
    m_entries.erase(it);
    return decoder;
}

size_t MoviePrefetch::OpenCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_opened;
}

void MoviePrefetch::Trim(std::deque<std::unique_ptr<MovieDecoder>>& closed)
{
    size_t held = 0;
    for (auto it = m_entries.end(); it != m_entries.begin();) {
        --it;
        if (it->abandoned || ++held <= m_keep)
            continue;
        if (it->state == State::Opening) {
            it->abandoned = true;
            continue;
        }
        closed.push_back(std::move(it->decoder));
        it = m_entries.erase(it);
    }
}

void MoviePrefetch::WorkerMain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        auto queued = m_entries.end();
        m_changed.wait(lock, [&] {
            queued = std::find_if(m_entries.begin(), m_entries.end(),
                                  [](const Entry& entry) { return entry.state == State::Queued; });
            return m_stop || queued != m_entries.end();
        });
        if (m_stop)
            return;
        queued->state = State::Opening;
        const std::string path = queued->path;
        ++m_opened;
        lock.unlock();
        auto decoder = std::make_unique<MovieDecoder>();
        // The opener logs why a file does not open when it tries again.
        const bool ready = decoder->Open(path) == nullptr && decoder->LoadCurrent() == MovieDecoder::Result::Frame;
        if (!ready)
            decoder.reset();
        lock.lock();
        // Only the worker removes an entry that is opening.
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.path == path && e.state == State::Opening;
        });
        std::deque<std::unique_ptr<MovieDecoder>> closed;
        if (entry != m_entries.end() && entry->abandoned) {
            closed.push_back(std::move(decoder));
            m_entries.erase(entry);
        } else if (entry != m_entries.end()) {
            entry->state = ready ? State::Ready : State::Failed;
            entry->decoder = std::move(decoder);
        }
        m_changed.notify_all();
        if (!closed.empty()) {
            lock.unlock();
            closed.clear();
            lock.lock();
        }
    }
}

} // namespace Platform
