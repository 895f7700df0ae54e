#pragma once

#include <string>

namespace Platform {

// Makes sure one instance of the game runs per user: an exclusive lock on a
// file in $XDG_RUNTIME_DIR (else the temporary folder), and a local socket
// beside it on which a second instance knocks so that the running one can
// bring its window to the front (only a process can raise its own window).
class SingleInstance {
public:
    // `name` names the lock file; characters that cannot be in a file name
    // are replaced.
    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (or no lock could be made at
    // all: a game that cannot lock must still start). False when another
    // instance holds it; that instance has been knocked.
    bool Acquire();
    // For the running instance, polled between frames: true when a second
    // instance knocked since the last call.
    bool TakeKnock();
    void Release();

    const std::string& LockPath() const { return m_lockPath; }

private:
    std::string m_lockPath;
    std::string m_socketPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
};

} // namespace Platform
