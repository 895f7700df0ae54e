/*
 * Collects named entries and lays them out as one archive: a 4-byte directory length, the
 * directory passed through InvertBuffer, then each entry's bytes inverted in turn, with every
 * number little-endian. Add only queues entries, Build does the whole layout, and Write puts
 * Build's result on disk.
 */
#include "data/PackedFileWriter.h"

#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "data/InvertedStorage.h"
#include "debug/DebugManager.h"
#include "util/Cp932.h"

namespace IO {
namespace {

void PutU32(ByteBuffer& out, std::uint32_t v)
{
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

} // namespace

void PackedFileWriter::Add(std::string name, ByteBuffer bytes)
{
    m_entries.push_back(Entry{std::move(name), std::move(bytes)});
}

ByteBuffer PackedFileWriter::Build() const
{
    ByteBuffer directory;
    PutU32(directory, static_cast<std::uint32_t>(m_entries.size()));
    std::vector<std::string> names;
    // The count takes 4 bytes, then each entry takes 16 (name length, size, offset low and high)
    // plus its name. Names are converted to CP932 first because their encoded length moves every
    // offset.
    size_t directorySize = 4;
    for (const Entry& e : m_entries) {
        names.push_back(Utility::Utf8ToCp932(e.name));
        directorySize += 16 + names.back().size();
    }
    // Data starts after the header and the directory: one entry named "a" gives a directory of 4 +
    // 16 + 1 = 21 bytes, so its data sits at 4 + 21 = 25.
    std::uint64_t offset = 4 + directorySize;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        PutU32(directory, static_cast<std::uint32_t>(names[i].size()));
        directory.insert(directory.end(), names[i].begin(), names[i].end());
        PutU32(directory, static_cast<std::uint32_t>(m_entries[i].bytes.size()));
        // The 64-bit offset is stored as two 32-bit halves, low half first.
        PutU32(directory, static_cast<std::uint32_t>(offset & 0xFFFFFFFFu));
        PutU32(directory, static_cast<std::uint32_t>(offset >> 32));
        offset += m_entries[i].bytes.size();
    }
    InvertBuffer(directory.data(), directory.size());

    ByteBuffer out;
    out.reserve(static_cast<size_t>(offset));
    // The directory length stays plain, so a reader can learn how many bytes to undo before
    // inverting them.
    PutU32(out, static_cast<std::uint32_t>(directory.size()));
    out.insert(out.end(), directory.begin(), directory.end());
    for (const Entry& e : m_entries) {
        const size_t at = out.size();
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        // Each entry is inverted in place after it is appended, touching only its own span.
        InvertBuffer(out.data() + at, e.bytes.size());
    }
    return out;
}

bool PackedFileWriter::Write(const std::string& path) const
{
    const ByteBuffer bytes = Build();
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        Debug::DebugManager::LogF("PackedFileWriter: open failed.(%s)\n", temporary.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked as well, since buffered data may fail only when it is flushed; on any
    // failure the ".part" file is unlinked and the target is left untouched.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        Debug::DebugManager::LogF("PackedFileWriter: write failed.(%s)\n", path.c_str());
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace IO
