#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/ByteBuffer.h"
#include "data/PackedFile.h"
#include "util/Singleton.h"

namespace IO {

// Serves resources from the ".rpd" archives of the "Resource" folder. Exists
// only when the game is shipped packed (System/Pack non-zero); the readers of
// pictures, sounds, definition files and (with Pack 2) scenario scripts then
// ask it instead of opening loose files.
class PackedFileManager : public Utility::Singleton<PackedFileManager> {
public:
    PackedFileManager();
    ~PackedFileManager() override;

    // Opens every ".rpd" file of the folder (the extension in any case). Each
    // archive serves the paths whose first folder below "Resource" is its
    // name in lower case; when two archives share a key the one first in
    // case-insensitive name order wins, so the choice is the same on every
    // machine. An archive that cannot be read is logged and left out.
    void Initialize(const std::string& folder);

    // The plain bytes of the resource at `path` (a full path below the
    // "Resource" folder, or one relative to it) into `out`. False, with `out`
    // untouched, when it is in no archive.
    bool Lookup(std::string_view path, ByteBuffer& out) const;
    // True when an archive is registered under the first folder of the path,
    // relative to the "Resource" folder ("Layout\\x.qvlay"); the entry itself
    // is not looked up.
    bool HasArchive(std::string_view relativePath) const;

    // The entry key of a path: relative to the "Resource" folder, ASCII in
    // lower case, "/" separators. False when it has no archive folder or
    // would reach outside the folder.
    bool MakeEntryKey(std::string_view path, std::string& key) const;

    // True when the archives, not the disk, answer for `path`: it lies below
    // the "Resource" folder or is relative to it. Files elsewhere (the save
    // folder's thumbnails, the settings) stay loose in a packed game.
    bool Covers(std::string_view path) const;

    const std::string& BaseFolder() const { return m_baseFolder; }
    size_t ArchiveCount() const { return m_archives.size(); }
    const PackedFile* Archive(std::string_view key) const;

private:
    std::string m_baseFolder;
    std::map<std::string, std::unique_ptr<PackedFile>, std::less<>> m_archives;
};

} // namespace IO
