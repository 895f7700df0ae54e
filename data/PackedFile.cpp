/*
 * Reads the .rpd layout: Open reads the leading size, loads and inverts the directory, and walks
 * its entries into a name-keyed map, dropping entries with unusable names or ranges past the
 * file's end. The open file, its name and the map are committed together only after the whole
 * directory has been parsed. ReadEntry then looks a name up in that map, reads its bytes at the
 * stored absolute offset and inverts them. Close, run first by Open and by the destructor, empties
 * all three.
 */
#include "data/PackedFile.h"

#include <cstring>
#include <new>

#include "data/FileManager.h"
#include "data/InvertedStorage.h"
#include "debug/DebugManager.h"
#include "util/Cp932.h"

namespace IO {
namespace {

std::uint32_t ReadU32(const unsigned char* p)
{
    // Little-endian whatever the host's order: bytes 01 00 00 00 give 1.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr size_t kEntryFixedBytes = 16; // name length, size, offset low, offset high

} // namespace

PackedFile::PackedFile() = default;

PackedFile::~PackedFile() { Close(); }

void PackedFile::Close()
{
    m_elements.clear();
    m_file.Close();
    m_fileName.clear();
}

bool PackedFile::Open(const std::string& fileName)
{
    Close();
    const char* name = fileName.c_str();
    Platform::ReadOnlyFile file;
    if (!file.Open(fileName)) {
        Debug::DebugManager::LogF("PackedFile: open failed.(%s)\n", name);
        return false;
    }
    const std::uint64_t fileSize = file.Size();
    unsigned char sizeBytes[4];
    if (!file.ReadAt(0, sizeBytes, 4)) {
        Debug::DebugManager::LogF("PackedFile: read directory size failed.(%s)\n", name);
        return false;
    }
    // Everything read from the directory is checked against the file's size
    // before it is believed: a broken archive must not make us allocate
    // gigabytes or read past its end.
    const std::uint32_t directorySize = ReadU32(sizeBytes);
    // The directory must hold at least its count field and fit after the 4 size bytes: a 100-byte
    // file allows D from 4 to 96.
    if (directorySize < 4 || directorySize > fileSize - 4) {
        Debug::DebugManager::LogF("PackedFile: directory size out of range.(%s)\n", name);
        return false;
    }
    ByteBuffer directory;
    try {
        directory.resize(directorySize);
    } catch (const std::bad_alloc&) {
        Debug::DebugManager::LogF("PackedFile: out of memory.(%s)\n", name);
        return false;
    }
    if (!file.ReadAt(4, directory.data(), directory.size())) {
        Debug::DebugManager::LogF("PackedFile: read directory failed.(%s)\n", name);
        return false;
    }
    InvertBuffer(directory.data(), directory.size());

    const std::uint32_t count = ReadU32(directory.data());
    // Each entry needs at least 16 fixed bytes, so the count is capped before looping: D = 36
    // leaves 32 bytes, at most 2 entries.
    if (count > (directory.size() - 4) / kEntryFixedBytes) {
        Debug::DebugManager::LogF("PackedFile: entry count out of range.(%s)\n", name);
        return false;
    }
    std::map<std::string, FileElement, std::less<>> elements;
    size_t pos = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (directory.size() - pos < kEntryFixedBytes) {
            Debug::DebugManager::LogF("PackedFile: directory truncated.(%s)\n", name);
            return false;
        }
        const std::uint32_t nameLength = ReadU32(directory.data() + pos);
        pos += 4;
        // The loop-top check left at least 16 bytes, so after the 4-byte length at least 12 remain
        // and this subtraction cannot wrap; the name must leave room for the 12 bytes after it.
        if (nameLength > directory.size() - pos - 12) {
            Debug::DebugManager::LogF("PackedFile: directory truncated.(%s)\n", name);
            return false;
        }
        std::string_view raw(reinterpret_cast<const char*>(directory.data() + pos), nameLength);
        pos += nameLength;
        // The name is cut at its first zero byte, so a zero-padded name still matches its plain
        // form.
        if (const size_t zero = raw.find('\0'); zero != std::string_view::npos)
            raw = raw.substr(0, zero);
        FileElement element;
        element.name = Utility::Cp932ToUtf8(raw);
        element.size = ReadU32(directory.data() + pos);
        element.offsetLow = ReadU32(directory.data() + pos + 4);
        element.offsetHigh = ReadU32(directory.data() + pos + 8);
        pos += 12;

        std::string normal;
        // Only names already in normal form are kept: an empty name, a backslash, a leading "/" or
        // a ".." component makes NormalizeResourceName fail or change the name, and that one entry
        // is skipped rather than the whole archive.
        if (!FileManager::NormalizeResourceName(element.name, normal) || normal != element.name) {
            Debug::DebugManager::LogF("PackedFile: entry name refused.(%s:%s)\n", name, element.name.c_str());
            continue;
        }
        // The offset is tested first so that fileSize - Offset() cannot wrap.
        if (element.Offset() > fileSize || element.size > fileSize - element.Offset()) {
            Debug::DebugManager::LogF("PackedFile: entry past the end of the archive.(%s:%s)\n", name,
                                      element.name.c_str());
            continue;
        }
        elements.emplace(element.name, std::move(element)); // the first of a name stays
    }
    // Nothing was kept before this point: any earlier false leaves the object closed, since Open
    // began with Close.
    m_file = std::move(file);
    m_fileName = fileName;
    m_elements = std::move(elements);
    return true;
}

const PackedFile::FileElement* PackedFile::Find(std::string_view name) const
{
    const auto it = m_elements.find(name);
    return it == m_elements.end() ? nullptr : &it->second;
}

std::vector<std::string> PackedFile::EntryNames() const
{
    std::vector<std::string> names;
    names.reserve(m_elements.size());
    for (const auto& [key, element] : m_elements)
        names.push_back(key);
    return names;
}

bool PackedFile::ReadEntry(std::string_view name, ByteBuffer& out) const
{
    const FileElement* element = Find(name);
    if (element == nullptr)
        return false;
    ByteBuffer data;
    try {
        data.resize(element->size);
    } catch (const std::bad_alloc&) {
        Debug::DebugManager::LogF("PackedFile: out of memory.(%s)\n", element->name.c_str());
        return false;
    }
    // Offset and size were checked against the file's size at Open; a failed read is logged and
    // leaves `out` untouched.
    if (!m_file.ReadAt(element->Offset(), data.data(), data.size())) {
        Debug::DebugManager::LogF("PackedFile: read entry failed.(%s:%s)\n", m_fileName.c_str(),
                                  element->name.c_str());
        return false;
    }
    InvertBuffer(data.data(), data.size());
    out = std::move(data);
    return true;
}

} // namespace IO
