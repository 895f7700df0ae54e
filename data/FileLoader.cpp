/*
 * Loads a whole resource into memory, from the archive when the packed-file manager covers the
 * path and otherwise loose, then reads little-endian records from it with a cursor. Open and
 * OpenBuffer reset buffer and cursor through Close; every read goes through Take, which fails at
 * the end and moves the cursor there.
 */
#include "data/FileLoader.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "debug/DebugManager.h"
#include "platform/ReadOnlyFile.h"
#include "util/Cp932.h"

namespace IO {

namespace {

// Relaxed ordering: only the total is read; no other data depends on it.
std::atomic<std::uint64_t> s_reads{0};

} // namespace

FileLoader::FileLoader() = default;
FileLoader::~FileLoader() { Close(); }

bool FileLoader::ReadAll(std::string_view path, ByteBuffer& out)
{
    if (path.empty())
        return false;
    s_reads.fetch_add(1, std::memory_order_relaxed);
    // An archive that covers the path answers alone: a miss there fails without falling back to
    // the loose file.
    if (const PackedFileManager* packed = PackedFileManager::GetInstance(); packed && packed->Covers(path))
        return packed->Lookup(path, out);
    return ReadLooseFile(path, out);
}

std::uint64_t FileLoader::ReadCount() { return s_reads.load(std::memory_order_relaxed); }

bool FileLoader::ReadLooseFile(std::string_view path, ByteBuffer& out)
{
    if (path.empty())
        return false;
    std::string resolved(path);
    // Without a file manager only backslashes become slashes; its resolver also finds a name
    // differing in case, and returns empty for a refused name.
    if (const FileManager* files = FileManager::GetInstance())
        resolved = files->ResolvePath(path);
    else
        for (char& c : resolved)
            if (c == '\\')
                c = '/';
    if (resolved.empty())
        return false;
    Platform::ReadOnlyFile file;
    if (!file.Open(resolved))
        return false;
    // Refused before any allocation, so the cast to size_t below cannot truncate.
    if (file.Size() > std::numeric_limits<size_t>::max() / 2) {
        Debug::DebugManager::LogF("FileLoader: file too large.(%s)\n", resolved.c_str());
        return false;
    }
    ByteBuffer data;
    try {
        data.resize(static_cast<size_t>(file.Size()));
    } catch (const std::bad_alloc&) {
        Debug::DebugManager::LogF("FileLoader: out of memory.(%s)\n", resolved.c_str());
        return false;
    }
    if (!file.ReadAt(0, data.data(), data.size())) {
        Debug::DebugManager::LogF("FileLoader: read failed.(%s)\n", resolved.c_str());
        return false;
    }
    // The output is written only on success, so a failed read leaves the caller's buffer as it
    // was.
    out = std::move(data);
    return true;
}

bool FileLoader::Open(std::string_view path)
{
    if (path.empty())
        return false;
    // Closing before reading means a failed read leaves nothing open.
    Close();
    ByteBuffer data;
    if (!ReadAll(path, data))
        return false;
    OpenBuffer(std::move(data), std::string(path));
    return true;
}

void FileLoader::OpenBuffer(ByteBuffer bytes, std::string name)
{
    Close();
    m_data = std::move(bytes);
    m_position = 0;
    m_path = std::move(name);
    m_open = true;
}

void FileLoader::Close()
{
    m_data.clear();
    // Releases the memory of a large file instead of keeping its capacity.
    m_data.shrink_to_fit();
    m_position = 0;
    m_open = false;
    m_path.clear();
}

bool FileLoader::Take(void* buffer, size_t size, const char* what)
{
    if (!m_open)
        return false;
    if (size > Remaining()) {
        Debug::DebugManager::LogF("FileLoader: read %s failed, file truncated.(%s)\n", what, m_path.c_str());
        // A short read consumes the rest, so later reads fail too rather than reading a misaligned
        // record.
        m_position = m_data.size();
        return false;
    }
    if (size > 0)
        std::memcpy(buffer, m_data.data() + m_position, size);
    m_position += size;
    return true;
}

bool FileLoader::ReadBytes(void* buffer, size_t size) { return Take(buffer, size, "bytes"); }

bool FileLoader::ReadInt(std::int32_t& value)
{
    unsigned char b[4];
    if (!Take(b, 4, "integer"))
        return false;
    // Least significant byte first: 01 00 00 00 gives 1, FF FF FF FF gives -1 after the cast.
    const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    value = static_cast<std::int32_t>(u);
    return true;
}

bool FileLoader::ReadPair(std::int32_t& first, std::int32_t& second)
{
    std::int32_t a = 0, b = 0;
    if (!ReadInt(a) || !ReadInt(b))
        return false;
    first = a;
    second = b;
    return true;
}

bool FileLoader::ReadString(std::string& out)
{
    std::int32_t count = 0;
    if (!ReadInt(count))
        return false;
    if (count <= 0)
        return true;
    if (static_cast<size_t>(count) > Remaining()) {
        // The count is checked before anything is allocated: a corrupt count
        // must not make us reserve gigabytes.
        Debug::DebugManager::LogF("FileLoader: read string failed, length past the end.(%s)\n", m_path.c_str());
        m_position = m_data.size();
        return false;
    }
    std::string_view raw(reinterpret_cast<const char*>(m_data.data() + m_position), static_cast<size_t>(count));
    m_position += static_cast<size_t>(count);
    // The cursor has already passed all count bytes; a zero byte only shortens the text, so a
    // count of 5 over "ab\0cd" yields "ab".
    if (const size_t zero = raw.find('\0'); zero != std::string_view::npos)
        raw = raw.substr(0, zero);
    std::string text;
    text.reserve(raw.size());
    size_t pos = 0;
    while (pos < raw.size())
        Utility::AppendUtf8(text, Utility::NextCodepoint(raw, pos));
    out = std::move(text);
    return true;
}

} // namespace IO
