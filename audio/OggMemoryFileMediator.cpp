/*
 * Serves one in-memory Ogg file to the decoder through read, seek and tell over a byte vector and
 * a 32-bit read position. FromPath copies an archive entry into a new instance, Read advances the
 * position, Seek moves it within 0 to size, and Tell reports it.
 */
#include "audio/OggMemoryFileMediator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "data/PackedFileManager.h"

namespace Audio {

OggMemoryFileMediator::OggMemoryFileMediator(std::vector<uint8_t> bytes)
    : m_bytes(std::move(bytes)),
      m_size(static_cast<uint32_t>(std::min<size_t>(m_bytes.size(), std::numeric_limits<uint32_t>::max())))
{
}

std::unique_ptr<OggMemoryFileMediator> OggMemoryFileMediator::FromPath(const std::string& path)
{
    const IO::PackedFileManager* archives = IO::PackedFileManager::GetInstance();
    if (!archives)
        return nullptr;
    IO::ByteBuffer bytes;
    if (!archives->Lookup(path, bytes))
        return nullptr;
    return std::make_unique<OggMemoryFileMediator>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

size_t OggMemoryFileMediator::Read(void* destination, size_t size, size_t count)
{
    if (destination == nullptr || size == 0 || count == 0)
        return 0;
    // Refuses a size and count whose product would wrap around.
    if (count > std::numeric_limits<size_t>::max() / size)
        return 0;
    const size_t wanted = size * count;
    std::memset(destination, 0, wanted);
    if (m_position >= m_size)
        return 0;
    // With size 100, position 90 and 32 wanted, 10 bytes are copied and the position becomes 100.
    const size_t copied = std::min<size_t>(wanted, m_size - m_position);
    std::memcpy(destination, m_bytes.data() + m_position, copied);
    m_position += static_cast<uint32_t>(copied);
    return copied;
}

int OggMemoryFileMediator::Seek(int64_t offset, int origin)
{
    // A negative offset wraps: from position 50, offset -10 gives 40 in SEEK_CUR.
    const uint32_t low = static_cast<uint32_t>(offset);
    switch (origin) {
    case SEEK_SET:
        if (low > m_size)
            return -1;
        m_position = low;
        return 0;
    case SEEK_CUR: {
        const uint32_t target = m_position + low;
        if (target > m_size)
            return -1;
        m_position = target;
        return 0;
    }
    case SEEK_END: {
        // The low bits are read as signed, so -10 with size 100 lands at 90.
        const int32_t back = static_cast<int32_t>(low);
        if (back > 0 || static_cast<int64_t>(back) < -static_cast<int64_t>(m_size))
            return -1;
        m_position = static_cast<uint32_t>(static_cast<int64_t>(m_size) + back);
        return 0;
    }
    default:
        return -1;
    }
}

long OggMemoryFileMediator::Tell()
{
    if (m_bytes.empty())
        return -1;
    return static_cast<long>(m_position);
}

} // namespace Audio
