#include "data/StdioFileMediator.h"

#include "util/Cp932.h"

namespace IO {

StdioFileMediator::StdioFileMediator() = default;
StdioFileMediator::~StdioFileMediator() { Close(); }

bool StdioFileMediator::Open(std::int32_t mode, std::string_view path)
{
    Close();
    m_mode = mode;
    m_file = std::make_unique<MemStdioFile>();
    return mode == Archive ? m_file->OpenFromArchive(path) : m_file->OpenFromFile(path);
}

bool StdioFileMediator::ReadString(std::string& line)
{
    if (m_mode == None || !m_file)
        return false;
    return m_file->ReadString(line);
}

bool StdioFileMediator::ReadLine(std::string& utf8Line)
{
    std::string raw;
    if (!ReadString(raw))
        return false;
    utf8Line = Utility::Cp932ToUtf8(raw);
    return true;
}

std::uint64_t StdioFileMediator::GetPosition() const
{
    if (m_mode == None || !m_file)
        return 0;
    return m_file->GetPosition();
}

void StdioFileMediator::Close()
{
    m_file.reset();
    m_mode = None;
}

} // namespace IO
