/*
 * Maps paths under one resource folder onto the ".rpd" archives found there and reads entries out
 * of them. Initialize must run first: it brings the folder to "/" separators with a trailing "/",
 * opens each archive and registers it under its lower-case file stem, and every other call reads
 * the folder and map it leaves. Lookup turns a path into an entry key through MakeEntryKey, picks
 * the archive by the key's first segment and hands the whole key to that archive's ReadEntry.
 * Covers and HasArchive answer cheaper questions without reading any entry.
 */
#include "data/PackedFileManager.h"

#include <algorithm>
#include <dirent.h>
#include <vector>

#include "data/FileManager.h"
#include "data/FolderIndex.h"
#include "debug/DebugManager.h"
#include "util/StringUtility.h"

using Utility::LowerAscii;

namespace IO {
PackedFileManager::PackedFileManager() = default;
PackedFileManager::~PackedFileManager() = default;

void PackedFileManager::Initialize(const std::string& folder)
{
    // Clearing first lets a repeated Initialize start over; when opendir fails the map stays
    // empty, so Lookup and HasArchive then answer false.
    m_archives.clear();
    m_baseFolder = folder;
    for (char& c : m_baseFolder)
        if (c == '\\')
            c = '/';
    // The trailing "/" makes the prefix tests in MakeEntryKey and Covers stop at a folder
    // boundary: without it a base "data" would also prefix "database/x".
    if (!m_baseFolder.empty() && m_baseFolder.back() != '/')
        m_baseFolder += '/';

    // readdir order differs between file systems; sorting the names makes the
    // first-wins choice between two archives of one key the same everywhere.
    std::vector<std::string> names;
    {
        // DirCloser closes the handle when the block ends, the early return included.
        std::unique_ptr<DIR, DirCloser> dir(opendir(m_baseFolder.empty() ? "." : m_baseFolder.c_str()));
        if (!dir) {
            Debug::DebugManager::LogF("PackedFileManager: open folder failed.(%s)\n", m_baseFolder.c_str());
            return;
        }
        while (const dirent* entry = readdir(dir.get())) {
            const std::string_view name(entry->d_name);
            // More than four characters is required, so a file named only ".rpd" (which would give
            // an empty key) is skipped; "A.RPD" counts too.
            if (name.size() > 4 && LowerAscii(name.substr(name.size() - 4)) == ".rpd")
                names.emplace_back(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerAscii(a), lb = LowerAscii(b);
        // Names equal apart from case fall back to byte order, where uppercase comes first:
        // "Map.rpd" sorts before "map.rpd" and is the one kept.
        return la != lb ? la < lb : a < b;
    });
    for (const std::string& name : names) {
        std::string key = LowerAscii(name.substr(0, name.size() - 4));
        // A later name with the same lower-case stem is skipped, so the first in sorted order
        // keeps the key.
        if (m_archives.count(key) != 0) {
            Debug::DebugManager::LogF("PackedFileManager: archive shadowed by another of the same name.(%s)\n",
                                      name.c_str());
            continue;
        }
        auto archive = std::make_unique<PackedFile>();
        // An archive that cannot be read serves nothing; leaving it out keeps
        // HasArchive from promising files that cannot be read.
        if (!archive->Open(m_baseFolder + name))
            continue;
        m_archives.emplace(std::move(key), std::move(archive));
    }
}

// Backslashes become "/", and the base prefix plus any "/" after it are cut off: with base
// "C:/g/Resource/", "C:/g/Resource/Sound\a.ogg" gives "sound/a.ogg". A path lacking the prefix is
// taken as already relative.
bool PackedFileManager::MakeEntryKey(std::string_view path, std::string& key) const
{
    // With no base folder (Initialize not run, or run with "") no key can be made.
    if (m_baseFolder.empty() || path.empty())
        return false;
    std::string normal(path);
    for (char& c : normal)
        if (c == '\\')
            c = '/';
    std::string_view relative(normal);
    if (relative.compare(0, m_baseFolder.size(), m_baseFolder) == 0) {
        relative.remove_prefix(m_baseFolder.size());
        while (!relative.empty() && relative.front() == '/')
            relative.remove_prefix(1);
    }
    std::string clean;
    if (!FileManager::NormalizeResourceName(relative, clean)) {
        Debug::DebugManager::LogF("PackedFileManager: resource name refused.(%s)\n", normal.c_str());
        return false;
    }
    // The first segment names the archive, so a key needs a "/" with something before it: "a.ogg"
    // and "/a.ogg" give no key.
    const size_t slash = clean.find('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    // Lower case matches the map's keys and the lower-case names entries are stored under.
    key = LowerAscii(clean);
    return true;
}

bool PackedFileManager::Covers(std::string_view path) const
{
    std::string normal(path);
    for (char& c : normal)
        if (c == '\\')
            c = '/';
    if (normal.empty())
        return false;
    // A leading "/" or a drive colon at index 1 marks a path as absolute: "D:/save/x.png" is
    // covered only under the base folder, while "Layout/x.qvlay" always is.
    const bool absolute = normal.front() == '/' || (normal.size() >= 2 && normal[1] == ':');
    return !absolute || (!m_baseFolder.empty() && normal.compare(0, m_baseFolder.size(), m_baseFolder) == 0);
}

bool PackedFileManager::Lookup(std::string_view path, ByteBuffer& out) const
{
    std::string key;
    if (!MakeEntryKey(path, key))
        return false;
    // The map's transparent comparator lets the key's first segment be looked up as a string_view;
    // ReadEntry still gets the full key, archive name included.
    const auto it = m_archives.find(std::string_view(key).substr(0, key.find('/')));
    if (it == m_archives.end())
        return false;
    return it->second->ReadEntry(key, out);
}

bool PackedFileManager::HasArchive(std::string_view relativePath) const
{
    const size_t end = relativePath.find_first_of("/\\");
    const std::string key = LowerAscii(relativePath.substr(0, end));
    // "x" (no separator) and "/x" (empty first segment) answer false. Unlike MakeEntryKey, nothing
    // is normalized and no base prefix is stripped.
    return !key.empty() && end != std::string_view::npos && m_archives.count(key) != 0;
}

const PackedFile* PackedFileManager::Archive(std::string_view key) const
{
    const auto it = m_archives.find(key);
    return it == m_archives.end() ? nullptr : it->second.get();
}

} // namespace IO
