#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/SQLiteConnection.h"

namespace IO {

// Writes the player's system data into the save database while the game
// runs, so that a crash or a killed process costs seconds of it rather than
// everything since the start. A commit waits for the disk (ten milliseconds
// and more), which no frame can spend, so the rows are written on a thread
// of this writer's own, over a connection of its own to the same file. The
// main thread hands over what changed and goes on. Other work on the same
// file that no frame can wait for (the title's deletion of the quick saves)
// is handed to the same thread.
class SystemDataWriter {
public:
    // A piece of work for the writer's connection; true when it succeeded.
    // It runs once, whatever it answers: the one who handed it over decides
    // what a failure means.
    using Work = std::function<bool(SQLite::Connection& connection)>;

    struct Batch {
        // "systemvariable" and "keyvalue" rows by name: a later value of a
        // name replaces one not yet written.
        std::map<std::string, int> values;
        std::map<std::string, std::string> strings;
        // "alreadyreaddata" rows (script, line) to append as read.
        std::vector<std::pair<std::string, std::int32_t>> marks;

        bool Empty() const { return values.empty() && strings.empty() && marks.empty(); }
        // Takes what `older` holds that this batch does not replace.
        void MergeOlder(Batch&& older);
    };

    SystemDataWriter() = default;
    // Writes what was handed over, then stops.
    ~SystemDataWriter();
    SystemDataWriter(const SystemDataWriter&) = delete;
    SystemDataWriter& operator=(const SystemDataWriter&) = delete;

    // Opens the save database at the path and starts the thread. False,
    // logged, when the file cannot be opened; nothing runs then.
    bool Start(const std::string& savePath);
    bool IsRunning() const { return m_thread.joinable(); }
    // Hands rows over; returns at once. Rows that fail to be written (a full
    // disk, a file that cannot be written) are kept for the next hand-over
    // or retry, where a newer value of a name wins.
    void Submit(Batch batch);
    // Tries the kept rows again; returns at once. Nothing when none are kept.
    void Retry();
    // Hands work over; returns at once. It runs on the thread in the order
    // handed over, before rows handed over with it. The answer is ready once
    // it ran and holds whether it succeeded; it is not valid when no thread
    // runs (nothing will run it: the caller does the work itself).
    std::future<bool> Post(Work work);
    // True while rows are kept because the last try to write them failed;
    // false again once a try wrote them. Read once a frame: no lock.
    bool HasUnwritten() const { return m_unwritten.load(std::memory_order_acquire); }
    // Waits until everything handed over so far has been tried (or run).
    void Flush();
    // Flushes, joins the thread and closes the connection.
    void Stop();

    // How many rows were written in all, for the tests and the benchmark.
    std::uint64_t GetWrittenRows() const;

private:
    void Run();
    // Each kind in its own transaction; what failed is left in the batch.
    void Write(Batch& batch);
    bool WriteNamed(const char* table, const char* nameColumn, Batch& batch, bool strings);
    bool AppendMarks(Batch& batch);

    SQLite::Connection m_connection;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Batch m_pending;
    std::vector<std::pair<Work, std::promise<bool>>> m_work;
    // Hand-overs counted, and the count the thread has finished with.
    std::uint64_t m_submitted = 0;
    std::uint64_t m_finished = 0;
    std::uint64_t m_writtenRows = 0;
    bool m_stopping = false;
    // Set and cleared by the thread only; the failure is logged once until
    // a try writes everything again.
    std::atomic<bool> m_unwritten{false};
};

} // namespace IO
