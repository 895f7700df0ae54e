/*
 * Builds the lock path from the runtime folder and the cleaned name, and the socket path from a
 * hash of that lock path. Acquire tries a non-blocking exclusive flock. If it wins, it replaces
 * any old socket with a listening one; if it loses, it connects to the other instance's socket and
 * writes one byte. TakeKnock polls the socket and drains every pending connection. Release closes
 * and removes the socket, then closes the lock file, which drops the lock.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Platform {
namespace {

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it is an absolute path to an existing directory; otherwise
    // the temporary folder is used, else "/tmp".
    if (runtime != nullptr && *runtime == '/' && std::filesystem::is_directory(runtime))
        return runtime;
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : temp.string();
}

std::string SafeFileName(const std::string& name)
{
    std::string out;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control characters, DEL and both slashes become '_': "My/Game" gives "My_Game". An empty
        // name becomes "quorvane".
        out += (u < 0x20 || c == '/' || c == '\\' || u == 0x7F) ? '_' : c;
    }
    return out.empty() ? std::string("quorvane") : out;
}

// FNV-1a: a short, stable socket name that fits the socket path limit
// whatever the title is.
uint64_t Hash(const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text) {
        // Equal lock paths give equal hashes, so every instance that shares a lock also finds the
        // same socket.
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL. A longer path gives false, and then no
    // connect or bind is tried.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

SingleInstance::SingleInstance(std::string name)
{
    const std::string folder = RuntimeFolder();
    m_lockPath = folder + "/" + SafeFileName(name) + ".lock";
    char hash[32];
    // Always 16 zero-padded hex digits, so the socket name has a fixed length whatever the title
    // is.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(m_lockPath)));
    m_socketPath = folder + "/quorvane-" + hash + ".sock";
}

SingleInstance::~SingleInstance()
{
    Release();
}

bool SingleInstance::Acquire()
{
    if (m_lockFd >= 0)
        return true;
    const int fd = ::open(m_lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    // LOCK_NB makes this fail at once when another process holds the lock, instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        // Another instance runs: knock so that it raises its window.
        sockaddr_un address;
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s >= 0) {
            if (FillAddress(m_socketPath, address)
                && ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                const char knock = 'k';
                // The result is ignored: the connection itself is the knock, and TakeKnock never
                // reads the byte.
                [[maybe_unused]] const ssize_t n = ::write(s, &knock, 1);
            }
            ::close(s);
        }
        return false;
    }
    // The lock lasts while this descriptor stays open; Release closes it.
    m_lockFd = fd;

    // We hold the lock, so any socket file left there is stale.
    ::unlink(m_socketPath.c_str());
    sockaddr_un address;
    // Non-blocking, so the accept loop in TakeKnock ends with an error once the queue is empty
    // instead of waiting.
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s >= 0) {
        if (FillAddress(m_socketPath, address)
            && ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && ::listen(s, 4) == 0) {
            // If bind or listen fails, the lock is still held but no knock can arrive, and
            // TakeKnock returns false.
            m_listenFd = s;
        } else {
            ::close(s);
        }
    }
    return true;
}

bool SingleInstance::TakeKnock()
{
    if (m_listenFd < 0)
        return false;
    // Asked between frames, where a knock is rare: a look at the socket costs
    // far less than an accept, which makes and drops a socket each time even
    // when nobody waits.
    pollfd waiting{m_listenFd, POLLIN, 0};
    // A zero timeout makes the check return at once.
    if (::poll(&waiting, 1, 0) != 1 || (waiting.revents & POLLIN) == 0)
        return false;
    bool knocked = false;
    // Drains every queued connection, so several knocks between two calls give a single true.
    for (;;) {
        const int c = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            break;
        knocked = true;
        ::close(c);
    }
    return knocked;
}

void SingleInstance::Release()
{
    // Only the instance that made the socket removes it, so a process that lost the lock never
    // deletes the running instance's socket.
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        ::unlink(m_socketPath.c_str());
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

} // namespace Platform
