#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/ByteBuffer.h"

namespace IO {

// Reads the engine's binary definition files (layouts, object definitions,
// frame tables) as little-endian records, from a loose file or, when the game
// is packed (the PackedFileManager exists), from its archive entry. The whole
// file is held in memory while open, so every read is checked against its
// real size: a short read is a logged error and a false result, never data.
class FileLoader {
public:
    FileLoader();
    virtual ~FileLoader();
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    // An empty path fails at once and leaves an open file open. Otherwise
    // whatever is open is closed first. Loose files are found with the
    // FileManager's case-insensitive fallback. A missing file is not logged:
    // callers report it in their own words.
    bool Open(std::string_view path);
    // Takes bytes already in memory as the file (tests, and data that came
    // from elsewhere).
    void OpenBuffer(ByteBuffer bytes, std::string name = {});
    void Close();
    bool IsOpen() const { return m_open; }

    // 4 bytes, signed 32-bit.
    bool ReadInt(std::int32_t& value);
    // Two integers; both outputs are written only when both reads succeed.
    bool ReadPair(std::int32_t& first, std::int32_t& second);
    // A signed 32-bit byte count n, then n bytes of UTF-8. n <= 0 reads
    // nothing more and leaves `out` as it was. Invalid UTF-8 becomes U+FFFD;
    // a zero byte ends the text. A count beyond the end of the file consumes
    // what is left and fails.
    bool ReadString(std::string& out);
    // Raw bytes, for records of other shapes.
    bool ReadBytes(void* buffer, size_t size);

    size_t Position() const { return m_position; }
    size_t Size() const { return m_data.size(); }
    size_t Remaining() const { return m_data.size() - m_position; }
    const std::string& Path() const { return m_path; }

    // The whole resource at `path` (archive entry in packed mode, else the
    // loose file) in one call, for pictures and sounds. False when missing.
    // Files outside the "Resource" folder are read loose in either mode.
    static bool ReadAll(std::string_view path, ByteBuffer& out);
    // The loose file at `path`, whether or not the game is packed.
    static bool ReadLooseFile(std::string_view path, ByteBuffer& out);
    // Resources ReadAll was asked for so far, on any thread.
    static std::uint64_t ReadCount();

private:
    bool Take(void* buffer, size_t size, const char* what);

    ByteBuffer m_data;
    size_t m_position = 0;
    bool m_open = false;
    std::string m_path;
};

} // namespace IO
