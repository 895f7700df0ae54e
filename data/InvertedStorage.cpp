/*
 * Decodes files stored as bitwise complements: InvertBuffer flips bytes in place, and
 * ReadInvertedFile checks the size, allocates, reads the whole file into memory and inverts it
 * before handing it back.
 */
#include "data/InvertedStorage.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "debug/DebugManager.h"
#include "platform/ReadOnlyFile.h"

namespace IO {

void InvertBuffer(void* data, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(data);
    size_t i = 0;
    // Copying through a 64-bit word avoids unaligned access, and since complementing works per
    // byte, the host's byte order does not matter.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t block;
        std::memcpy(&block, bytes + i, 8);
        block = ~block;
        std::memcpy(bytes + i, &block, 8);
    }
    for (; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(~bytes[i]);
}

bool ReadInvertedFile(const std::string& path, std::string& out)
{
    Platform::ReadOnlyFile file;
    if (!file.Open(path)) {
        Debug::DebugManager::LogF("InvertedStorage: open failed.(%s)\n", path.c_str());
        return false;
    }
    if (file.Size() > std::numeric_limits<size_t>::max() / 2) {
        Debug::DebugManager::LogF("InvertedStorage: file too large.(%s)\n", path.c_str());
        return false;
    }
    std::string bytes;
    try {
        // A failed allocation is caught and reported as false rather than thrown to the caller.
        bytes.resize(static_cast<size_t>(file.Size()));
    } catch (const std::bad_alloc&) {
        Debug::DebugManager::LogF("InvertedStorage: out of memory.(%s)\n", path.c_str());
        return false;
    }
    if (!file.ReadAt(0, bytes.data(), bytes.size())) {
        Debug::DebugManager::LogF("InvertedStorage: read failed.(%s)\n", path.c_str());
        return false;
    }
    InvertBuffer(bytes.data(), bytes.size());
    // `out` changes only on success; every failure returns before it is assigned.
    out = std::move(bytes);
    return true;
}

} // namespace IO
