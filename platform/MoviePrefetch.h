#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/MovieDecoder.h"

namespace Platform {

// Opens movies before they are shown, on a worker of its own: probing the
// container, opening the codecs and decoding the first frame cost from 2 to
// over 20 ms, which the frame that starts a movie cannot spare. Whoever knows
// a movie is coming (the script read ahead, a scenario about to end on the
// title) names its file; the player that opens that file takes the decoder
// ready, waiting for it while the worker is still on it. Holds the few most
// recently named; an older one is closed unused.
class MoviePrefetch {
public:
    static constexpr size_t kDefaultKeep = 2;

    explicit MoviePrefetch(size_t keep = kDefaultKeep);
    ~MoviePrefetch();
    MoviePrefetch(const MoviePrefetch&) = delete;
    MoviePrefetch& operator=(const MoviePrefetch&) = delete;

    // Any thread. A file already named is not opened twice.
    void Prepare(const std::string& path);
    // The decoder opened for the file, its first frame decoded; null when the
    // file was not named, was not reached yet, or did not open (its opener
    // then opens it again and reports why).
    std::unique_ptr<MovieDecoder> Take(const std::string& path);

    // How many files the worker opened; what tests count.
    size_t OpenCount() const;
    // Joins the worker for good and closes what it opened. The shutdown
    // stops it with the other workers, before anything they read goes; a
    // Prepare after that is refused and logged.
    void Stop();

private:
    enum class State { Queued, Opening, Ready, Failed };
    struct Entry {
        std::string path;
        State state = State::Queued;
        std::unique_ptr<MovieDecoder> decoder;
        // Pushed out while the worker opened it: closed once opened.
        bool abandoned = false;
    };

    void WorkerMain();
    // Under the lock: all but the newest m_keep entries go; the one the
    // worker is opening is abandoned to it.
    void Trim(std::deque<std::unique_ptr<MovieDecoder>>& closed);

    const size_t m_keep;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Entry> m_entries;
    size_t m_opened = 0;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace Platform
