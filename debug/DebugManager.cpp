#include "debug/DebugManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace Debug {
namespace {

struct SinkList {
    std::mutex mutex;
    std::vector<ILogSink*> sinks;
    bool echo = false;

    SinkList()
    {
        const char* env = std::getenv("QUORVANE_LOG");
        echo = env != nullptr && *env != '\0' && *env != '0';
    }
};

// Function-local so that logging during static initialisation works.
SinkList& Sinks()
{
    static SinkList list;
    return list;
}

} // namespace

DebugManager::DebugManager() = default;
DebugManager::~DebugManager() = default;

void DebugManager::Log(std::string_view text)
{
    SinkList& list = Sinks();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (list.echo) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        if (text.empty() || text.back() != '\n')
            std::fputc('\n', stderr);
    }
    for (ILogSink* sink : list.sinks)
        sink->Write(text);
}

void DebugManager::LogF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    Log(text);
}

void DebugManager::AddSink(ILogSink* sink)
{
    SinkList& list = Sinks();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (std::find(list.sinks.begin(), list.sinks.end(), sink) == list.sinks.end())
        list.sinks.push_back(sink);
}

void DebugManager::RemoveSink(ILogSink* sink)
{
    SinkList& list = Sinks();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.sinks.erase(std::remove(list.sinks.begin(), list.sinks.end(), sink), list.sinks.end());
}

} // namespace Debug
