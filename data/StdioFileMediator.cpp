#include "data/StdioFileMediator.h"

#include <cstdio>

#include "debug/DebugManager.h"
#include "util/Cp932.h"

namespace IO {

StdioFileMediator::StdioFileMediator() = default;
StdioFileMediator::~StdioFileMediator() { Close(); }

bool StdioFileMediator::Open(std::int32_t mode, std::string_view path)
{
    Close();
    m_mode = mode;
    const size_t slash = path.find_last_of("/\\");
    m_name.assign(slash == std::string_view::npos ? path : path.substr(slash + 1));
    m_file = std::make_unique<MemStdioFile>();
    return mode == Archive ? m_file->OpenFromArchive(path) : m_file->OpenFromFile(path);
}

bool StdioFileMediator::ReadString(std::string& line)
{
    if (m_mode == None || !m_file || !m_file->ReadString(line))
        return false;
    ++m_linesRead;
    return true;
}

bool StdioFileMediator::ReadLine(std::string& utf8Line)
{
    std::string raw;
    if (!ReadString(raw))
        return false;
    // A zero byte is no text a script means: it is a broken byte like any
    // other, so the rest of the line still reaches the player.
    size_t replaced = 0;
    utf8Line.clear();
    for (size_t from = 0;;) {
        const size_t zero = raw.find('\0', from);
        const size_t count = zero == std::string::npos ? zero : zero - from;
        size_t broken = 0;
        utf8Line += Utility::Cp932ToUtf8(std::string_view(raw).substr(from, count), broken);
        replaced += broken;
        if (zero == std::string::npos)
            break;
        utf8Line += "\xEF\xBF\xBD";
        ++replaced;
        from = zero + 1;
    }
    if (replaced > 0 && m_decodeMessages < MaxDecodeMessages) {
        ++m_decodeMessages;
        char message[512];
        std::snprintf(message, sizeof message, "%s: line %lld: %zu byte sequence(s) are no code page 932, shown as U+FFFD%s\n",
                      m_name.c_str(), static_cast<long long>(m_linesRead), replaced,
                      m_decodeMessages == MaxDecodeMessages ? " (further ones are not reported)" : "");
        if (m_messages != nullptr)
            m_messages->push_back(message);
        else
            Debug::DebugManager::Log(message);
    }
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
    m_linesRead = 0;
    m_decodeMessages = 0;
}

} // namespace IO
