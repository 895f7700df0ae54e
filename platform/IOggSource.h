#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

// Bytes of an Ogg file that are not a plain file on disk (an archive entry
// held in memory). The four operations are what libvorbisfile asks of a data
// source; origin is SEEK_SET, SEEK_CUR or SEEK_END.
class IOggSource {
public:
    virtual ~IOggSource() = default;
    virtual size_t Read(void* destination, size_t size, size_t count) = 0;
    virtual int Seek(int64_t offset, int origin) = 0;
    virtual long Tell() = 0;
};

} // namespace Platform
