#pragma once

#include <dirent.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace IO {

// Closes a directory stream: the deleter of a std::unique_ptr<DIR>, for
// every reader of a folder's names.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Answers "which file of this folder has this name, ignoring ASCII case?"
// without reading the folder every time: the names of each folder asked
// about are kept, keyed in lower case, and read again only when the folder's
// modification time changes. Safe from several threads.
class FolderIndex {
public:
    // The name in `folder` (ending in "/") equal to `name` but for ASCII
    // case; of several, the first in byte order. Empty when there is none.
    std::string Match(const std::string& folder, std::string_view name);

private:
    struct Listing {
        long long seconds = -1;
        long long nanoseconds = -1;
        std::unordered_map<std::string, std::string> byLowerName;
    };
    std::mutex m_mutex;
    std::map<std::string, Listing, std::less<>> m_folders;
};

} // namespace IO
