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
// read-only connection of its own; the database manager takes the answer
// when it opens the file.
class SaveDataBaseCheck {
public:
    // Starts checking the file at path. A file that is not there is no
    // problem: the first run publishes the template.
    explicit SaveDataBaseCheck(std::string path);
    // Waits for the thread.
    ~SaveDataBaseCheck();
    SaveDataBaseCheck(const SaveDataBaseCheck&) = delete;
    SaveDataBaseCheck& operator=(const SaveDataBaseCheck&) = delete;

    const std::string& GetPath() const { return m_path; }
    // Waits for the answer: SQLite's reason why the file failed the check
    // or could not be read, empty when it passed or was not there.
    const std::string& Wait();
    // Waits likewise; true when the file was there to be checked.
    bool FoundFile();

    // Full: the integrity check. Quick: SQLite's quick check, which skips
    // the index checks; enough for a file the engine never writes.
    enum class Depth { Full, Quick };
    // The check on the caller's thread over an open connection: the first
    // problem SQLite finds, empty when there is none.
    static std::string Run(const SQLite::Connection& connection, Depth depth = Depth::Full);

private:
    std::string m_path;
    std::string m_problem;
    bool m_found = false;
    std::thread m_thread;
};

} // namespace IO
