#pragma once

#include <cstddef>
#include <string>

namespace IO {

// Inverted storage: every byte of the file is stored as its bitwise
// complement, with no key. The same operation restores it.
inline void InvertBytes(char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(~static_cast<unsigned char>(data[i]));
}

inline void InvertBytes(std::string& bytes) { InvertBytes(bytes.data(), bytes.size()); }

} // namespace IO
