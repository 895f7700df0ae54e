/*
 * Writes and reads whole files on POSIX so that a target is never left half written. Every write
 * first goes to a dot-named temporary file beside the target, made with mkostemp, fully written
 * and fsynced. It is then linked or renamed into place, and the folder is fsynced so the new name
 * survives a crash. Before a temporary is claimed, leftovers with the same prefix are deleted.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Resets to -1 after closing, so an explicit Close followed by the destructor closes only once
    // and still returns close()'s result.
    int Close()
    {
        int result = 0;
        if (m_fd >= 0)
            result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

std::string ErrnoText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // write() may take fewer bytes than asked; the loop advances by what it took and retries
        // on a signal interrupt.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    // "save/01.dat" gives "save", "01.dat" gives ".", and "/01.dat" gives "/".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void SyncFolder(const std::string& folder)
{
    // Syncing the folder makes a link, rename or unlink in it durable; a folder that cannot be
    // opened is silently not synced.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

// The temporary files of one target: dot files named after it with mkstemp's
// six-character suffix. Those an earlier process left behind when it died
// between writing and linking are removed first.
std::string ClaimTemporaryPrefix(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "save/01.dat" gives the prefix ".01.dat.", so temporaries look like ".01.dat.AbC123".
    const std::string prefix = "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    RemoveStaleTemporaries(FolderOf(path), prefix);
    return prefix;
}

} // namespace

void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Exactly six characters after the prefix, so the target itself and other files sharing
        // the prefix are left alone.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

PublishResult PublishFile(const std::string& path, const std::string& bytes, std::string& error)
{
    // A cheap early answer; the link below still rejects a target that appears in the meantime.
    if (FileExists(path))
        return PublishResult::AlreadyExists;
    const std::string folder = FolderOf(path);
    const std::string temp = WriteTemporaryFile(folder, ClaimTemporaryPrefix(path), bytes, error);
    if (temp.empty())
        return PublishResult::Failed;
    // link() fails with EEXIST rather than replace; where the file system has
    // no hard links, renameat2 with RENAME_NOREPLACE gives the same promise.
    PublishResult result = PublishResult::Published;
    if (::link(temp.c_str(), path.c_str()) != 0) {
        // Kept because the rename attempt overwrites errno, and a failure is reported with the
        // link's error.
        const int linkError = errno;
        if (linkError == EEXIST) {
            result = PublishResult::AlreadyExists;
        } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            SyncFolder(folder);
            return PublishResult::Published;
        } else {
            const int renameError = errno;
            if (renameError == EEXIST) {
                result = PublishResult::AlreadyExists;
            } else {
                error = ErrnoText("publish file failed", linkError);
                result = PublishResult::Failed;
            }
        }
    }
    ::unlink(temp.c_str());
    SyncFolder(folder);
    return result;
}

std::string WriteTemporaryFile(const std::string& folder, const std::string& prefix, const std::string& bytes,
                               std::string& error)
{
    // A dot prefix keeps the half-written file out of sight of anyone listing
    // the folder; mkstemp makes it with mode 0600 and a unique name, and the
    // save folder's files need no more than owner read-write.
    std::string temp = folder + "/" + prefix + "XXXXXX";
    // mkostemp replaces the XXXXXX in temp's buffer in place, so temp holds the real name
    // afterwards.
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        error = ErrnoText("create temporary file failed", errno);
        return {};
    }
    // fsync before close and before any rename, so the data is on disk before the name points at
    // it.
    if (!WriteAll(fd.Get(), bytes.data(), bytes.size()) || ::fsync(fd.Get()) != 0) {
        error = ErrnoText("write temporary file failed", errno);
        ::unlink(temp.c_str());
        return {};
    }
    // A close failure can mean deferred write errors, so the file is discarded rather than
    // published.
    if (fd.Close() != 0) {
        error = ErrnoText("close temporary file failed", errno);
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

bool RenameOver(const std::string& temporary, const std::string& path, std::string& error)
{
    // rename replaces an existing target in one step; readers see either the old file or the new
    // one.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = ErrnoText("rename failed", errno);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error)
{
    const std::string temp = WriteTemporaryFile(FolderOf(path), ClaimTemporaryPrefix(path), bytes, error);
    // Short-circuits: an empty path means WriteTemporaryFile already set the error and removed its
    // file.
    return !temp.empty() && RenameOver(temp, path, error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = ErrnoText("open failed", errno);
        return false;
    }
    struct stat info {};
    // Directories and devices are refused even when they open.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    std::string data;
    // st_size is only a capacity hint; the loop reads until end of file, so a file that grows or
    // shrinks meanwhile is still read whole.
    data.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = ErrnoText("read failed", errno);
            return false;
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
    }
    // The output is only touched on success; on any error, bytes keeps what it held.
    bytes = std::move(data);
    return true;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    // lstat: a dangling link at the path still occupies the name.
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace Platform
