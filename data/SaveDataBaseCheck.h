#pragma once

#include <string>
#include <thread>

namespace SQLite { class Connection; }

namespace IO {

// The one look at the player's save database before anything writes it:
// whether the file and its folder can be written, whether it is there and
// holds anything, and SQLite's integrity check of what it holds, which
// also finds an index that disagrees with its table (a save through such
// an index deletes rows of other saves). The check opens the file for
// writing, as the game does, so a journal a crash left beside it is rolled
// back here and nowhere else; it opens nothing that the start will refuse
// as not writable. On a large save file the check takes tens of
// milliseconds, so the start runs it on a thread of its own, beside the
// drawing device; the database manager takes the answer when it opens the
// file, or looks itself when nobody looked ahead.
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

    // What of the save database's place cannot be written.
    enum class Unwritable { None, Folder, File };

    // Everything the look found.
    struct Findings {
        bool found = false;  // the file was there
        bool empty = false;  // it was there and held no byte: no save at all
        Unwritable unwritable = Unwritable::None;
        std::string writeError;  // the system's reason, when something cannot be written
        // The integrity check; whole when the file was not checked (not
        // there, empty, or in a place that cannot be written).
        Result result;
    };

    // Starts looking at the file at path. A file that is not there is no
    // problem: the first run publishes the template.
    explicit SaveDataBaseCheck(std::string path);
    // Waits for the thread.
    ~SaveDataBaseCheck();
    SaveDataBaseCheck(const SaveDataBaseCheck&) = delete;
    SaveDataBaseCheck& operator=(const SaveDataBaseCheck&) = delete;

    const std::string& GetPath() const { return m_path; }
    // Wait for the answer.
    const Findings& GetFindings();
    const Result& Wait() { return GetFindings().result; }
    bool FoundFile() { return GetFindings().found; }

    // The same look on the caller's thread.
    static Findings Inspect(const std::string& path);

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
    Findings m_findings;
    std::thread m_thread;
};

} // namespace IO
