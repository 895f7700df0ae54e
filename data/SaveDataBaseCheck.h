#pragma once

#include <string>
#include <thread>

namespace SQLite { class Connection; }

namespace IO {

// The full check of the player's save database, run before anything writes
// it: SQLite's integrity check, which also finds an index that disagrees
// with its table (a save through such an index deletes rows of other
// saves). On a large save file it takes tens of milliseconds, so the start
// runs it on a thread of its own, beside the drawing device, over a
// connection of its own; the database manager takes the answer when it
// opens the file.
class SaveDataBaseCheck {
public:
    // What a check found.
    struct Result {
        enum class Verdict {
            Whole,      // SQLite read the whole file and found nothing wrong
            Damaged,    // SQLite found the file damaged, or no database at all
            Unchecked,  // the check could not run (locked, unreadable, no memory)
        };
        Verdict verdict = Verdict::Whole;
        // SQLite's words for what it found or why it could not look; empty
        // when the file is whole.
        std::string reason;

        bool IsWhole() const { return verdict == Verdict::Whole; }
        bool IsDamaged() const { return verdict == Verdict::Damaged; }
    };

    // Starts checking the file at path. A file that is not there is no
    // problem: the first run publishes the template.
    explicit SaveDataBaseCheck(std::string path);
    // Waits for the thread.
    ~SaveDataBaseCheck();
    SaveDataBaseCheck(const SaveDataBaseCheck&) = delete;
    SaveDataBaseCheck& operator=(const SaveDataBaseCheck&) = delete;

    const std::string& GetPath() const { return m_path; }
    // Waits for the answer; whole when the file was not there.
    const Result& Wait();
    // Waits likewise; true when the file was there to be checked.
    bool FoundFile();

    // Full: the integrity check. Quick: SQLite's quick check, which skips
    // the index checks; enough for a file the engine never writes.
    enum class Depth { Full, Quick };
    // The check on the caller's thread over an open connection.
    static Result Run(const SQLite::Connection& connection, Depth depth = Depth::Full);
    // True when SQLite's result code (extended or not) says the file is
    // damaged or is no database, rather than that it could not be read.
    static bool IsDamage(int code);

private:
    std::string m_path;
    Result m_result;
    bool m_found = false;
    std::thread m_thread;
};

} // namespace IO
