#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/IOggSource.h"

namespace Audio {

// A whole Ogg file held in memory (an archive entry), read by libvorbisfile
// through the four data-source operations.
class OggMemoryFileMediator : public Platform::IOggSource {
public:
    explicit OggMemoryFileMediator(std::vector<uint8_t> bytes);

    // The archive entry for a path; null when the archives do not hold it.
    static std::unique_ptr<OggMemoryFileMediator> FromPath(const std::string& path);

    // Zero-fills size x count bytes, then copies what is left from the read
    // position, at most that many; returns the bytes copied, 0 at the end.
    size_t Read(void* destination, size_t size, size_t count) override;
    // Only the low 32 bits of the offset count. Fails (-1) past the end;
    // from the end only offsets from -size to 0 are taken.
    int Seek(int64_t offset, int origin) override;
    // The read position; -1 when there are no bytes.
    long Tell() override;

    uint32_t Size() const { return m_size; }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_size;
    uint32_t m_position = 0;
};

} // namespace Audio
