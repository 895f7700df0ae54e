#pragma once

#include <string>
#include <string_view>

#include "util/Singleton.h"

namespace Debug {

// Receives every logged message. The debug window is one sink; tests attach
// their own to read what was logged.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(std::string_view text) = 0;
};

// The engine's one log sink. Every failure message goes through Log. Messages
// reach the debug window when it exists (System/DebugWindow set) and any sink
// attached with AddSink; with neither, they are dropped, as a shipped game
// has no log file. Setting QUORVANE_LOG=1 in the environment also echoes
// them to standard error, which is what a developer on Linux expects.
class DebugManager : public Utility::Singleton<DebugManager> {
public:
    DebugManager();
    ~DebugManager() override;

    // Safe from any thread (the sound threads log too).
    static void Log(std::string_view text);
    // printf-style convenience; the text is formatted by the caller's rules.
    static void LogF(const char* format, ...) __attribute__((format(printf, 1, 2)));

    static void AddSink(ILogSink* sink);
    static void RemoveSink(ILogSink* sink);
};

} // namespace Debug
