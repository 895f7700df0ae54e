#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/ByteBuffer.h"

namespace IO {

// Builds a ".rpd" resource archive (see PackedFile for the layout): the
// packer tool uses it on the game's "Resource" folder, tests on fixtures.
class PackedFileWriter {
public:
    // An entry: its key (UTF-8, lower case, "/" separators, beginning with
    // the archive's name) and its plain bytes.
    void Add(std::string name, ByteBuffer bytes);
    // Writes the archive, through a temporary file renamed into place so a
    // failed run never leaves half an archive. False (logged) on failure.
    bool Write(const std::string& path) const;
    // The archive's bytes, for tests.
    ByteBuffer Build() const;

    size_t Count() const { return m_entries.size(); }

private:
    struct Entry {
        std::string name;
        ByteBuffer bytes;
    };
    std::vector<Entry> m_entries;
};

} // namespace IO
