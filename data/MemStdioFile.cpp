#include "data/MemStdioFile.h"

#include <cstring>

#include "data/FileLoader.h"
#include "data/PackedFileManager.h"

namespace IO {

MemStdioFile::MemStdioFile() = default;
MemStdioFile::~MemStdioFile() { Close(); }

bool MemStdioFile::OpenFromArchive(std::string_view path)
{
    Close();
    const PackedFileManager* packed = PackedFileManager::GetInstance();
    ByteBuffer data;
    if (packed == nullptr || !packed->Lookup(path, data))
        return false;
    OpenFromBuffer(std::move(data));
    return true;
}

bool MemStdioFile::OpenFromFile(std::string_view path)
{
    Close();
    ByteBuffer data;
    if (!FileLoader::ReadLooseFile(path, data))
        return false;
    OpenFromBuffer(std::move(data));
    return true;
}

void MemStdioFile::OpenFromBuffer(ByteBuffer bytes)
{
    m_data = std::move(bytes);
    m_position = 0;
    m_open = true;
}

void MemStdioFile::Close()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_position = 0;
    m_open = false;
}

bool MemStdioFile::ReadString(std::string& line)
{
    if (!m_open) {
        line.clear();
        return false;
    }
    if (m_position >= m_data.size())
        return false;
    const unsigned char* begin = m_data.data() + m_position;
    const size_t left = m_data.size() - m_position;
    const void* lf = std::memchr(begin, '\n', left);
    const size_t length = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - begin) + 1 : left;
    m_position += length;

    // The line ending is one LF, or one CR and LF: a CR before that belongs
    // to the line (a line of a lone CR is an empty line of its own). A zero
    // byte is kept; the decoding reader reports and replaces it.
    std::string_view text(reinterpret_cast<const char*>(begin), length);
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
    }
    line.assign(text);
    return true;
}

} // namespace IO
