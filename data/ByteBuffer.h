#pragma once

#include <vector>

namespace IO {

// The bytes of a resource held in memory (an archive entry, a whole file).
using ByteBuffer = std::vector<unsigned char>;

} // namespace IO
