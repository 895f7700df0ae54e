#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/MemStdioFile.h"

namespace IO {

// Hands out the lines of a text file (scenario scripts) from a loose file or
// from an archive entry behind one interface. Mode 0: nothing open; 1: plain
// file; 2: archive entry. Both sources are read whole at open, so lines and
// positions behave the same in either mode. May be opened on one thread and
// read and closed on another, one at a time.
class StdioFileMediator {
public:
    enum Mode : std::int32_t { None = 0, PlainFile = 1, Archive = 2 };

    StdioFileMediator();
    virtual ~StdioFileMediator();
    StdioFileMediator(const StdioFileMediator&) = delete;
    StdioFileMediator& operator=(const StdioFileMediator&) = delete;

    // Closes what is open, keeps the mode (also when the open then fails) and
    // opens the path: mode 2 from the archives, any other mode as a plain
    // file. The Windows open flags (read-only, share, text) are what this
    // reader always does, so none are taken.
    bool Open(std::int32_t mode, std::string_view path);
    // The next line as the file's bytes, without the line break; false at the
    // end or when nothing is open.
    bool ReadString(std::string& line);
    // The same line decoded from code page 932 to UTF-8. Bytes that are no
    // code page 932, and zero bytes, become U+FFFD and are logged with the
    // file's name and line number, at most ten messages per open file, so a
    // binary file cannot flood the log.
    bool ReadLine(std::string& utf8Line);
    // The whole file's size in bytes; 0 when nothing is open.
    std::uint64_t GetLength() const { return m_mode != None && m_file ? m_file->GetLength() : 0; }
    // Byte offset of the next unread byte; 0 when nothing is open.
    std::uint64_t GetPosition() const;
    void Close();

    std::int32_t GetMode() const { return m_mode; }

    static constexpr int MaxDecodeMessages = 10;

    // Where the decode messages go instead of the log while set: a reader on
    // a worker thread hands them to the thread that owns the log. Null logs.
    void SetMessageList(std::vector<std::string>* messages) { m_messages = messages; }

private:
    std::int32_t m_mode = None;
    std::unique_ptr<MemStdioFile> m_file;
    std::string m_name;
    // Lines handed out since the open, and decode messages written.
    std::int64_t m_linesRead = 0;
    int m_decodeMessages = 0;
    std::vector<std::string>* m_messages = nullptr;
};

} // namespace IO
