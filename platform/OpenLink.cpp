#include "platform/OpenLink.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Platform {
namespace {

// The count of reaper threads still waiting for their opener. They are
// detached and may outlive the program's exit, so what they touch is never
// destroyed.
struct Openers {
    std::mutex lock;
    std::condition_variable done;
    int count = 0;
};

Openers& RunningOpeners()
{
    static Openers* const openers = new Openers();
    return *openers;
}

// Length of the UTF-8 sequence at `i`, 0 when it is not a valid one (overlong
// forms, surrogates and code points past U+10FFFF included). C1 controls
// count as invalid here too: they are control characters.
size_t Utf8SequenceLength(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    if (code >= 0x80 && code <= 0x9F)
        return 0;
    return length;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

void ReapOpener(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Openers& openers = RunningOpeners();
    std::lock_guard<std::mutex> guard(openers.lock);
    --openers.count;
    openers.done.notify_all();
}

} // namespace

bool IsOpenableLink(const std::string& link)
{
    if (link.empty() || link.size() > MaxLinkBytes)
        return false;
    for (size_t i = 0; i < link.size();) {
        const auto c = static_cast<unsigned char>(link[i]);
        if (c < 0x80) {
            if (c <= 0x20 || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(link, i);
        if (length == 0)
            return false;
        i += length;
    }
    size_t rest = 0;
    if (StartsWithNoCase(link, "http://"))
        rest = 7;
    else if (StartsWithNoCase(link, "https://"))
        rest = 8;
    else
        return false;
    // The host: the authority up to the path, query or fragment, without
    // the user part and the port.
    const size_t end = link.find_first_of("/?#", rest);
    std::string authority = link.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        return close != std::string::npos && close > 1;
    }
    const size_t colon = authority.find(':');
    return colon == std::string::npos ? !authority.empty() : colon > 0;
}

LinkResult OpenLink(const std::string& link, pid_t* child)
{
    if (!IsOpenableLink(link))
        return LinkResult::Refused;
    // The Windows shell opened the link with its "open" verb; here the
    // desktop's opener does, with the link as a plain argument.
    std::string program = "xdg-open";
    std::string argument = link;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return LinkResult::NotStarted;
    {
        Openers& openers = RunningOpeners();
        std::lock_guard<std::mutex> guard(openers.lock);
        ++openers.count;
    }
    std::thread(ReapOpener, pid).detach();
    if (child != nullptr)
        *child = pid;
    return LinkResult::Opened;
}

bool WaitForLinkOpeners(int timeoutMs)
{
    Openers& openers = RunningOpeners();
    std::unique_lock<std::mutex> lock(openers.lock);
    return openers.done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return openers.count == 0; });
}

} // namespace Platform
