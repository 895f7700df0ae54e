#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "debug/DebugManager.h"
#include "platform/DebugWindowView.h"
#include "util/Point.h"

namespace Debug {

// The developer's debug window: the accumulated log with its clear button,
// the script file and line being executed, and six watches on integer
// variables (three system, three play variables) refreshed every 300 ms.
// It is a log sink from creation until it is closed.
class DebugDlg : public ILogSink {
public:
    // Name and value of every integer variable of one kind.
    using VariableList = std::function<std::vector<std::pair<std::string, int>>()>;

    static constexpr int WatchCount = Platform::DebugWindowModel::WatchCount;
    static constexpr uint32_t RefreshInterval = 300;
    // The log keeps its newest part within this size: a device that stays
    // lost logs every frame, and the log must not grow without end.
    static constexpr size_t MaxLogBytes = 256 * 1024;

    DebugDlg(VariableList global, VariableList local);
    ~DebugDlg() override;

    // Lists the variable names (those created later are not added), opens
    // the window at `topLeft` and starts receiving the log. False when the
    // window cannot be created; the dialog then still keeps the log.
    bool Create(Utility::Point topLeft);

    // ILogSink: any thread.
    void Write(std::string_view text) override { AddLog(text); }
    // Appends the text, followed by a line break unless it ends with one.
    void AddLog(std::string_view text);
    // "ログクリア": the next message starts a new log.
    void ClearLog();
    std::string GetLog() const;

    void SetScriptPosition(const std::string& file, int line);
    const std::string& GetScriptFile() const { return m_model.scriptFile; }
    const std::string& GetScriptLine() const { return m_model.scriptLine; }

    // Watches: the names offered (sorted), the one chosen, its value as shown
    // ("0" when nothing is chosen or the name is gone).
    const std::vector<std::string>& GetNames(bool global) const;
    bool SelectWatch(bool global, int index, const std::string& name);
    std::string GetWatchValue(bool global, int index) const;
    void RefreshWatches();

    // Called by the main loop: refreshes the watches every RefreshInterval ms
    // and draws the window. False once the player has closed it (Escape).
    bool Tick(uint32_t now);
    uint32_t GetWindowId() const { return m_view.GetWindowId(); }

private:
    static std::vector<std::string> SortedNames(const VariableList& source);

    VariableList m_global;
    VariableList m_local;
    mutable std::mutex m_mutex;
    std::string m_log;
    bool m_logChanged = false;
    bool m_sink = false;
    uint32_t m_lastRefresh = 0;
    bool m_refreshed = false;
    Platform::DebugWindowModel m_model;
    Platform::DebugWindowView m_view;
};

} // namespace Debug
