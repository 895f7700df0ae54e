/*
 * Finds the Linux folders the program reads and writes, each returned with one trailing slash, and
 * creates single folder levels that only the owner may use. Environment variables count only when
 * they hold an absolute path. Otherwise the data folder falls back to the account's home and the
 * temporary folder falls back to /tmp. MakeOwnFolder refuses an existing entry that is a symbolic
 * link, is not a folder, or belongs to another user.
 */
#include "platform/SystemFolders.h"
#include "util/StringUtility.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

// Empty when the variable is unset, empty or relative: HOME=home/me gives "".
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

} // namespace

std::string ExecutableFolder()
{
    std::vector<char> buffer(4096);
    // readlink adds no terminator and cuts a long path silently. A result that fills the buffer
    // may therefore be cut, so the buffer doubles (4096, 8192, ...) and the call repeats.
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(n));
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos)
                return {};
            return Utility::WithOneSlash(path.substr(0, slash + 1));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string UserDataFolder()
{
    std::string data = AbsoluteEnv("XDG_DATA_HOME");
    if (!data.empty())
        return Utility::WithOneSlash(data);
    std::string home = AbsoluteEnv("HOME");
    if (home.empty()) {
        // No fallback below a shared folder such as /tmp: anyone could
        // prepare or read the player's saves there.
        const passwd* pw = getpwuid(getuid());
        if (pw == nullptr || pw->pw_dir == nullptr || pw->pw_dir[0] != '/')
            return {};
        home = pw->pw_dir;
    }
    return Utility::WithOneSlash(home) + ".local/share/";
}

std::string TemporaryFolder()
{
    std::string tmp = AbsoluteEnv("TMPDIR");
    if (tmp.empty())
        tmp = "/tmp";
    return Utility::WithOneSlash(tmp);
}

bool MakeFolder(const std::string& path)
{
    std::string p = path;
    // Trailing slashes are dropped but a lone "/" is kept, so "a/b//" becomes "a/b".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (mkdir(p.c_str(), 0700) == 0)
        return true;
    struct stat st {};
    // errno is tested before stat can change it. A plain file at the path gives false.
    return errno == EEXIST && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

OwnFolderResult MakeOwnFolder(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (mkdir(p.c_str(), 0700) == 0)
        return OwnFolderResult::Ok;
    if (errno != EEXIST)
        return OwnFolderResult::Failed;
    // lstat: a symbolic link is refused whatever it points at.
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return OwnFolderResult::NotAFolder;
    if (st.st_uid != geteuid())
        return OwnFolderResult::NotOwned;
    return OwnFolderResult::Ok;
}

} // namespace Platform
