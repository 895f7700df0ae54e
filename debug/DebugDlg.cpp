/*
 * Gathers log text from any thread under a mutex, keeps each watch as an index into name lists
 * sorted once at Create, and on every Tick refreshes the watch values at intervals, copies a
 * changed log into the view's model, renders the view and acts on its buttons. Create registers
 * the dialog as a log sink and the destructor unregisters it before destroying the view.
 */
#include "debug/DebugDlg.h"

#include <algorithm>
#include <map>

namespace Debug {

DebugDlg::DebugDlg(VariableList global, VariableList local)
    : m_global(std::move(global)), m_local(std::move(local))
{
}

DebugDlg::~DebugDlg()
{
    // Unregistering first means no thread can write into the log while the dialog is torn down.
    if (m_sink)
        DebugManager::RemoveSink(this);
    m_view.Destroy();
}

std::vector<std::string> DebugDlg::SortedNames(const VariableList& source)
{
    std::vector<std::string> names;
    // An empty source gives an empty list.
    if (source) {
        for (auto& [name, value] : source())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    // Sorting then unique drops repeats, e.g. "b","a","b" becomes "a","b".
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool DebugDlg::Create(Utility::Point topLeft)
{
    m_model.globalNames = SortedNames(m_global);
    m_model.localNames = SortedNames(m_local);
    // m_sink keeps a second Create from registering the dialog twice.
    if (!m_sink) {
        DebugManager::AddSink(this);
        m_sink = true;
    }
    // The sink stays registered even when the window fails, so the log keeps growing in memory.
    return m_view.Create("デバッグウィンドウ", topLeft);
}

void DebugDlg::AddLog(std::string_view text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.append(text);
    if (text.empty() || text.back() != '\n')
        m_log.push_back('\n');
    if (m_log.size() > MaxLogBytes) {
        // Keep the newest three quarters, cut at a line start.
        size_t cut = m_log.size() - MaxLogBytes * 3 / 4;
        const size_t line = m_log.find('\n', cut);
        cut = line == std::string::npos ? cut : line + 1;
        m_log.erase(0, cut);
    }
    m_logChanged = true;
}

void DebugDlg::ClearLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
    m_logChanged = true;
}

std::string DebugDlg::GetLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void DebugDlg::SetScriptPosition(const std::string& file, int line)
{
    m_model.scriptFile = file;
    m_model.scriptLine = std::to_string(line);
}

const std::vector<std::string>& DebugDlg::GetNames(bool global) const
{
    return global ? m_model.globalNames : m_model.localNames;
}

bool DebugDlg::SelectWatch(bool global, int index, const std::string& name)
{
    if (index < 0 || index >= WatchCount)
        return false;
    const std::vector<std::string>& names = GetNames(global);
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return false;
    auto& selected = global ? m_model.globalSelected : m_model.localSelected;
    // The index, not the name, is kept; the name lists never change after Create, so it stays
    // valid.
    selected[static_cast<size_t>(index)] = static_cast<int>(it - names.begin());
    return true;
}

std::string DebugDlg::GetWatchValue(bool global, int index) const
{
    if (index < 0 || index >= WatchCount)
        return "0";
    const auto& values = global ? m_model.globalValues : m_model.localValues;
    const std::string& value = values[static_cast<size_t>(index)];
    // A watch not yet refreshed has an empty value and shows "0".
    return value.empty() ? std::string("0") : value;
}

void DebugDlg::RefreshWatches()
{
    auto refresh = [](const VariableList& source, const std::vector<std::string>& names,
                      const std::array<int, WatchCount>& selected, std::array<std::string, WatchCount>& values) {
        // A snapshot of the current values; a name listed twice keeps its first value.
        std::map<std::string, int> current;
        if (source)
            for (auto& [name, value] : source())
                current.emplace(name, value);
        for (size_t i = 0; i < values.size(); ++i) {
            const int s = selected[i];
            int value = 0;
            // A negative or out-of-range selection, or a name no longer listed, shows 0.
            if (s >= 0 && s < static_cast<int>(names.size())) {
                const auto it = current.find(names[static_cast<size_t>(s)]);
                if (it != current.end())
                    value = it->second;
            }
            values[i] = std::to_string(value);
        }
    };
    refresh(m_global, m_model.globalNames, m_model.globalSelected, m_model.globalValues);
    refresh(m_local, m_model.localNames, m_model.localSelected, m_model.localValues);
}

bool DebugDlg::Tick(uint32_t now)
{
    // The first Tick always refreshes. Unsigned subtraction stays correct when the clock wraps:
    // last 4294967200 and now 100 give 196, which is below 300.
    if (!m_refreshed || now - m_lastRefresh >= RefreshInterval) {
        m_refreshed = true;
        m_lastRefresh = now;
        RefreshWatches();
    }
    // Watches keep refreshing even without a window.
    if (!m_view.IsCreated())
        return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the copy happens under the lock; Render runs after it is released, so logging
        // threads are not held up while drawing.
        if (m_logChanged) {
            m_model.log = m_log;
            m_model.logChanged = true;
            m_logChanged = false;
        }
    }
    const Platform::DebugWindowActions actions = m_view.Render(m_model);
    if (actions.clearLog)
        ClearLog();
    // False makes the caller destroy the dialog.
    return !actions.close;
}

} // namespace Debug
