/*
 * Sends log text to standard error when an environment switch is on and to every registered sink,
 * all under one mutex. It owns the optional debug window: Initialize creates it when the settings
 * ask for it, Tick drives it, and a close from the window or from a window-close event destroys
 * it. Log, LogF and the sink functions are static and need no instance.
 */
#include "debug/DebugManager.h"

#include "data/SettingManager.h"
#include "debug/DebugDlg.h"
#include "input/IMainWindow.h"
#include "platform/Clock.h"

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
        // Echo is on when the variable is set, non-empty and does not start with '0': "1" turns it
        // on, "0" or "05" leaves it off.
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

DebugManager::~DebugManager()
{
    CloseWindow();
}

void DebugManager::SetVariableSources(VariableList global, VariableList local)
{
    m_global = std::move(global);
    m_local = std::move(local);
}

void DebugManager::Initialize()
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // Without settings, with the option off, or with a window already open, nothing happens, so at
    // most one window exists.
    if (settings == nullptr || settings->System.DebugWindow == 0 || m_window != nullptr)
        return;
    // The sources are copied; a later SetVariableSources does not reach an open window.
    m_window = std::make_unique<DebugDlg>(m_global, m_local);
    // Beside the main window: its top-left corner at the main window's
    // right and top edges.
    Utility::Point topLeft{0, 0};
    if (const Input::IMainWindow* main = Input::IMainWindow::GetMain())
        topLeft = main->GetScreenTopRight();
    // A window that fails to open is kept and still collects the log.
    if (!m_window->Create(topLeft))
        Log("DebugManager: create debug window failed.\n");
}

void DebugManager::Tick()
{
    if (m_window != nullptr && !m_window->Tick(Platform::TimeGetTime()))
        CloseWindow();
}

void DebugManager::OnWindowClose(uint32_t windowId)
{
    // Only a close event carrying this window's id closes it.
    if (m_window != nullptr && m_window->GetWindowId() == windowId)
        CloseWindow();
}

void DebugManager::CloseWindow()
{
    // The dialog leaves the sink list as it is destroyed.
    m_window.reset();
}

void DebugManager::SetScriptPosition(const std::string& file, int line)
{
    DebugManager* manager = GetInstance();
    // With no manager or no open window the position is dropped.
    if (manager != nullptr && manager->m_window != nullptr)
        manager->m_window->SetScriptPosition(file, line);
}

void DebugManager::Log(std::string_view text)
{
    SinkList& list = Sinks();
    // Sinks are written under the same mutex RemoveSink takes, so once removal returns no write
    // can still reach that sink.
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
    // A copy is measured first because this call consumes its argument list and the original is
    // needed for the real write.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // An empty result or a format error logs an empty line. "%s serialize error" with "keyvalue"
    // gives n = 24; size + 1 lets the terminator land in the string's own trailing null.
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
    // A sink added twice is kept once.
    if (std::find(list.sinks.begin(), list.sinks.end(), sink) == list.sinks.end())
        list.sinks.push_back(sink);
}

void DebugManager::RemoveSink(ILogSink* sink)
{
    SinkList& list = Sinks();
    std::lock_guard<std::mutex> lock(list.mutex);
    // Every entry of that sink is removed.
    list.sinks.erase(std::remove(list.sinks.begin(), list.sinks.end(), sink), list.sinks.end());
}

} // namespace Debug
