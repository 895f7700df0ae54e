#pragma once

#include <cstddef>
#include <string>

#include "data/ByteBuffer.h"

namespace IO {

// Inverted storage: every byte of the file is stored as its bitwise
// complement, with no key. The same operation restores it.

// Complements every byte of the buffer in place, eight bytes at a time, then
// the tail one by one; nothing outside the buffer is touched.
void InvertBuffer(void* data, size_t size);

inline void InvertBytes(char* data, size_t size) { InvertBuffer(data, size); }
inline void InvertBytes(std::string& bytes) { InvertBuffer(bytes.data(), bytes.size()); }
inline void InvertBytes(ByteBuffer& bytes) { InvertBuffer(bytes.data(), bytes.size()); }

// Reads an inverted file ("pf.dat", "gd.dat", "sd.dat") and decodes it in
// memory. No plain copy is ever written to disk, where another local user
// could read or swap it. False (logged) when the file cannot be read whole.
bool ReadInvertedFile(const std::string& path, std::string& out);

} // namespace IO
