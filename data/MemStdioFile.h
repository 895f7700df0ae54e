#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/ByteBuffer.h"

namespace IO {

// A text file held in memory, read line by line: an archive entry, or a loose
// text file read whole. Lines come back as the file's own bytes (scenario
// scripts are code page 932) without their line break.
class MemStdioFile {
public:
    MemStdioFile();
    virtual ~MemStdioFile();
    MemStdioFile(const MemStdioFile&) = delete;
    MemStdioFile& operator=(const MemStdioFile&) = delete;

    // The entry at `path` from the resource archives; false when not found.
    bool OpenFromArchive(std::string_view path);
    // A loose file, found with the FileManager's case-insensitive fallback.
    bool OpenFromFile(std::string_view path);
    void OpenFromBuffer(ByteBuffer bytes);
    void Close();
    bool IsOpen() const { return m_open; }

    // The next line without its line break (LF, or CR LF); every other byte,
    // a zero byte too, stays in the line. The last line is delivered even
    // when it has no line break, whatever its length. False at the end, or
    // when closed (`line` is then empty).
    bool ReadString(std::string& line);
    // The byte offset of the next unread byte.
    std::uint64_t GetPosition() const { return m_position; }
    std::uint64_t GetLength() const { return m_data.size(); }

private:
    ByteBuffer m_data;
    size_t m_position = 0;
    bool m_open = false;
};

} // namespace IO
