#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/Singleton.h"

namespace Debug {

class DebugDlg;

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

    // Name and value of every integer variable of one kind, for the watches.
    using VariableList = std::function<std::vector<std::pair<std::string, int>>()>;
    // Where the watches read system and play variables; set before Initialize.
    void SetVariableSources(VariableList global, VariableList local);

    // Opens the debug window beside the main window when System/DebugWindow
    // is set; without it there is no window for the whole run.
    void Initialize();
    // Main loop: the window's refresh and drawing.
    void Tick();
    // The close button of a window other than the main one: the debug
    // window closes, and from then on nothing reaches it.
    void OnWindowClose(uint32_t windowId);
    void CloseWindow();
    // Null when there is no window (setting off, or closed by the player).
    DebugDlg* GetWindow() const { return m_window.get(); }
    // The script file and line being executed, shown in the window.
    static void SetScriptPosition(const std::string& file, int line);

private:
    std::unique_ptr<DebugDlg> m_window;
    VariableList m_global;
    VariableList m_local;
};

} // namespace Debug
