#pragma once

#include <thread>

namespace Testing {

// A full disk under SQLite, for the tests of what the engine does when the
// save database stops taking rows. While one lives, every connection opened
// afterwards goes through a file layer of its own that forwards to the
// system's; while it is set full, every write to a database or journal file
// fails as a full disk does (SQLite's "database or disk is full"). The files
// stay real and readable throughout. Close the connections opened through
// it before it goes.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Safe from any thread.
    void SetFull(bool full);
    // Full for the writes of that thread only (none for a default id): what
    // a thread must leave to another shows up as a failed write of its own.
    void SetFullFor(std::thread::id thread);
};

} // namespace Testing
