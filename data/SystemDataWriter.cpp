/*
 * Hands rows and work from the calling thread to a writer thread under one mutex. Submit, Retry
 * and Post each add one to m_submitted. Run takes everything pending in one go, runs the work,
 * writes the rows, and then sets m_finished to the count it took; Flush waits on that count. Rows
 * that fail are merged back under any newer pending rows. Start must come before any hand-over.
 * Stop lets the thread drain what is pending before joining it.
 */
#include "data/SystemDataWriter.h"

#include "data/SQLiteTransaction.h"
#include "debug/DebugManager.h"

namespace IO {
// For example, this batch holding values {a:2} and an older one holding {a:1, b:5} give {a:2,
// b:5}.
void SystemDataWriter::Batch::MergeOlder(Batch&& older)
{
    // map::insert keeps the newer value of a name already present.
    values.insert(older.values.begin(), older.values.end());
    strings.insert(older.strings.begin(), older.strings.end());
    // Marks are only appended, with the older batch's marks first, so the order of the reads is
    // kept.
    older.marks.insert(older.marks.end(), marks.begin(), marks.end());
    marks = std::move(older.marks);
}

SystemDataWriter::~SystemDataWriter() { Stop(); }

bool SystemDataWriter::Start(const std::string& savePath)
{
    // A second Start keeps the running thread and connection and reports success.
    if (IsRunning())
        return true;
    if (!m_connection.Open(savePath, SQLite::Connection::OpenMode::ReadWrite)) {
        Debug::DebugManager::Log("system data writer error: the save database cannot be opened");
        return false;
    }
    m_stopping = false;
    m_thread = std::thread(&SystemDataWriter::Run, this);
    return true;
}

void SystemDataWriter::Submit(Batch batch)
{
    // With no thread running, the rows are dropped, not kept for later.
    if (batch.Empty() || !IsRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // What is still pending counts as older, so the newest value of a name wins.
        batch.MergeOlder(std::move(m_pending));
        m_pending = std::move(batch);
        ++m_submitted;
    }
    m_wake.notify_one();
}

void SystemDataWriter::Retry()
{
    if (!IsRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.Empty())
            return;
        // Counting a retry as a hand-over makes m_submitted exceed m_finished, which is what wakes
        // Run.
        ++m_submitted;
    }
    m_wake.notify_one();
}

std::future<bool> SystemDataWriter::Post(Work work)
{
    if (!IsRunning())
        return {};
    std::promise<bool> done;
    std::future<bool> answer = done.get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once Stop has begun, work is refused with an invalid future, as when no thread runs.
        if (m_stopping)
            return {};
        m_work.emplace_back(std::move(work), std::move(done));
        ++m_submitted;
    }
    m_wake.notify_one();
    return answer;
}

void SystemDataWriter::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Only hand-overs made before this call are waited for; later ones raise m_submitted past the
    // target.
    const std::uint64_t target = m_submitted;
    m_done.wait(lock, [&] { return m_finished >= target || !IsRunning(); });
}

void SystemDataWriter::Stop()
{
    if (!IsRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // The thread uses the connection until it returns, so it is joined before the connection is
    // closed.
    m_thread.join();
    m_connection.Close();
}

std::uint64_t SystemDataWriter::GetWrittenRows() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writtenRows;
}

void SystemDataWriter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_submitted > m_finished; });
        // Both counts can be equal here only when the wake came from m_stopping.
        if (m_submitted == m_finished)
            return; // stopping, and nothing handed over is left
        // Several Submits made before this wake are merged into one pending batch and are written
        // together.
        const std::uint64_t taken = m_submitted;
        Batch batch = std::move(m_pending);
        m_pending = Batch();
        std::vector<std::pair<Work, std::promise<bool>>> work = std::move(m_work);
        m_work.clear();
        // The lock is released during the disk work, so Submit and Post never wait for a commit.
        lock.unlock();
        for (auto& [run, done] : work)
            done.set_value(run(m_connection));
        Write(batch);
        // Write clears each kind it stored, so anything left in the batch failed.
        const bool failed = !batch.Empty();
        // Only a change between all written and some kept is logged, not every failed try.
        if (failed != m_unwritten.load(std::memory_order_relaxed)) {
            if (failed)
                Debug::DebugManager::Log("system data writer: rows kept unwritten until the save database takes them");
            else
                Debug::DebugManager::Log("system data writer: the kept rows are written");
            m_unwritten.store(failed, std::memory_order_release);
        }
        lock.lock();
        // What failed waits for the next hand-over or retry (a busy or full
        // disk is not retried in a loop); newer rows of a name win.
        if (failed) {
            // The failed rows are older than anything handed over during the write.
            Batch newer = std::move(m_pending);
            newer.MergeOlder(std::move(batch));
            m_pending = std::move(newer);
        }
        // Hand-overs made during the write leave m_submitted above taken, so the loop runs again
        // at once.
        m_finished = taken;
        m_done.notify_all();
        // On stop, the thread returns only after the last hand-over has been tried.
        if (m_stopping && m_submitted == m_finished)
            return;
    }
}

void SystemDataWriter::Write(Batch& batch)
{
    // One short transaction a kind: a table that fails keeps the others'.
    if (!batch.values.empty())
        WriteNamed("systemvariable", "name", batch, false);
    if (!batch.strings.empty())
        WriteNamed("keyvalue", "key", batch, true);
    if (!batch.marks.empty())
        AppendMarks(batch);
}

bool SystemDataWriter::WriteNamed(const char* table, const char* nameColumn, Batch& batch, bool strings)
{
    std::size_t rows = 0;
    // rows is set only when every row of the kind has been bound and executed.
    const bool written = SQLite::WriteInTransaction(m_connection, table, [&] {
        // The tables have no key on the name: a row is updated where there
        // is one, added where there is none.
        auto update = m_connection.Prepare(std::string("UPDATE ") + table + " SET value = ? WHERE " + nameColumn +
                                           " = ?");
        auto insert = m_connection.Prepare(std::string("INSERT INTO ") + table + " (" + nameColumn +
                                           ", value) VALUES (?, ?)");
        if (update == nullptr || insert == nullptr)
            return false;
        auto row = [&](const std::string& name, auto bindValue) {
            if (!update->Reset() || !bindValue(*update, 1) || !update->BindText(2, name) || !update->Execute())
                return false;
            // A change count of 0 means no row has this name yet, so one is inserted. An existing
            // name updates every row that carries it.
            if (m_connection.GetChanges() > 0)
                return true;
            return insert->Reset() && insert->BindText(1, name) && bindValue(*insert, 2) && insert->Execute();
        };
        if (strings) {
            for (const auto& [name, value] : batch.strings)
                if (!row(name, [&](SQLite::PreparedStatement& s, int at) { return s.BindText(at, value); }))
                    return false;
            rows = batch.strings.size();
        } else {
            for (const auto& [name, value] : batch.values)
                if (!row(name, [&](SQLite::PreparedStatement& s, int at) { return s.BindInt(at, value); }))
                    return false;
            rows = batch.values.size();
        }
        return true;
    });
    if (!written) {
        if (!m_unwritten.load(std::memory_order_relaxed))
            Debug::DebugManager::LogF("%s serialize error: kept for the next write", table);
        return false;
    }
    // Only the kind that was written is cleared, so a failed kind stays in the batch to be merged
    // back.
    if (strings)
        batch.strings.clear();
    else
        batch.values.clear();
    // GetWrittenRows reads this count under the same mutex from other threads.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writtenRows += rows;
    return true;
}

bool SystemDataWriter::AppendMarks(Batch& batch)
{
    // Only the lines read since the last write are added: the table is never
    // rewritten here. A line stored earlier as not read stays beside its new
    // row; loading takes a line as read when any of its rows says so.
    const bool written = SQLite::WriteInTransaction(m_connection, "alreadyreaddata", [&] {
        auto insert =
            m_connection.Prepare("insert into alreadyreaddata (scriptfile, scriptline, value) values (?,?,1)");
        if (insert == nullptr)
            return false;
        for (const auto& [file, line] : batch.marks)
            if (!insert->Reset() || !insert->BindText(1, file) || !insert->BindInt64(2, line) || !insert->Execute())
                return false;
        return true;
    });
    if (!written) {
        if (!m_unwritten.load(std::memory_order_relaxed))
            Debug::DebugManager::Log("alreadyreaddata serialize error: kept for the next write");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The count is read before the marks are cleared.
    m_writtenRows += batch.marks.size();
    batch.marks.clear();
    return true;
}

} // namespace IO
