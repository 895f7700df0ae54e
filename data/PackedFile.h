#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/ByteBuffer.h"
#include "platform/ReadOnlyFile.h"

namespace IO {

// One open ".rpd" resource archive. Layout, all integers little-endian:
//   uint32 directory size D, then D directory bytes stored inverted:
//     uint32 entry count, then per entry uint32 name length, the name in code
//     page 932, uint32 size, uint32 offset low, uint32 offset high;
//   entry data stored inverted at its absolute 64-bit offset.
// The directory is read once at Open; names are kept in UTF-8. Entry reads
// name their position, so reads from several threads may overlap.
class PackedFile {
public:
    struct FileElement {
        std::string name;
        std::uint32_t size = 0;
        std::uint32_t offsetLow = 0;
        std::uint32_t offsetHigh = 0;

        std::uint64_t Offset() const { return (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow; }
    };

    PackedFile();
    virtual ~PackedFile();
    PackedFile(const PackedFile&) = delete;
    PackedFile& operator=(const PackedFile&) = delete;

    // Opens the archive and reads its whole directory. A directory that does
    // not fit the file is rejected (false, logged, nothing kept open); an
    // entry that lies past the end of the file, or whose name would reach
    // outside its folder, is left out with a logged error. Of two entries with
    // one name the first is kept.
    bool Open(const std::string& fileName);
    // The plain bytes of the entry into `out`. False when the name is not in
    // the directory (`out` untouched) or the read comes up short (logged).
    bool ReadEntry(std::string_view name, ByteBuffer& out) const;
    void Close();

    bool IsOpen() const { return m_file.IsOpen(); }
    const FileElement* Find(std::string_view name) const;
    size_t EntryCount() const { return m_elements.size(); }
    std::vector<std::string> EntryNames() const;
    const std::string& FileName() const { return m_fileName; }

private:
    Platform::ReadOnlyFile m_file;
    std::string m_fileName;
    std::map<std::string, FileElement, std::less<>> m_elements;
};

} // namespace IO
