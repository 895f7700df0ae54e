/*
 * Gives a name's on-disk spelling within one folder, ignoring ASCII case, from a cached listing
 * keyed by lower-cased name that is rebuilt only when the folder's modification time changes, to
 * the nanosecond.
 */
#include "data/FolderIndex.h"

#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include "util/StringUtility.h"

using Utility::LowerAscii;

namespace IO {

std::string FolderIndex::Match(const std::string& folder, std::string_view name)
{
    struct stat st {};
    // An empty folder means the working folder; a missing path or a non-folder returns empty
    // without touching the cache.
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    std::lock_guard<std::mutex> lock(m_mutex);
    Listing& listing = m_folders[folder];
    // A new Listing holds -1 for both times, so its first look always reads the folder.
    if (listing.seconds != st.st_mtim.tv_sec || listing.nanoseconds != st.st_mtim.tv_nsec) {
        listing.byLowerName.clear();
        std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
        if (!dir)
            return {};
        while (const dirent* entry = readdir(dir.get())) {
            const std::string entryName(entry->d_name);
            if (entryName == "." || entryName == "..")
                continue;
            // When two names lower-case alike ("A.png", "a.png"), the smaller in byte order is
            // kept, whatever order readdir returns them in.
            auto [it, inserted] = listing.byLowerName.emplace(LowerAscii(entryName), entryName);
            if (!inserted && entryName < it->second)
                it->second = entryName;
        }
        listing.seconds = st.st_mtim.tv_sec;
        listing.nanoseconds = st.st_mtim.tv_nsec;
    }
    const auto it = listing.byLowerName.find(LowerAscii(name));
    return it == listing.byLowerName.end() ? std::string() : it->second;
}

} // namespace IO
