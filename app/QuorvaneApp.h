#pragma once

#include <memory>
#include <string>

#include "util/Singleton.h"

namespace Platform { class EventSystem; class SingleInstance; }

class CMainFrame;

// The process around the engine: makes sure one instance runs, creates the
// main frame (whose view starts the engine), and runs the loop that handles
// window events and runs frames when the pacer says one is due.
class CQuorvaneApp : public Utility::Singleton<CQuorvaneApp> {
public:
    static constexpr const char* MutexName = "{8DD3E74B-18D3-485C-B11B-C04A7AF87D6D}";
    // The built-in application title, which names the single-instance lock.
    static constexpr const char* ApplicationTitle = "Quorvane";

    CQuorvaneApp();
    ~CQuorvaneApp() override;

    // The game folder; empty means the executable's folder. Set before InitInstance.
    void SetGameFolder(std::string folder) { m_gameFolder = std::move(folder); }
    // Ends the game through the confirmed quit after this many frames (0: never).
    void SetFrameLimit(long frames) { m_frameLimit = frames; }

    // Start-up of the process. False ends the process at once (another
    // instance runs, or the game cannot start).
    bool InitInstance();
    // Handles every waiting event, then one idle pass, then waits for the
    // next event or the pacer's next due time, until the main frame is gone.
    // Returns the exit code from ExitInstance.
    int Run();
    // One idle pass: a frame when one is due, the debug window's refresh.
    // Always asks for more idle time.
    bool OnIdle(long count);
    // 0 after a player's quit (or a second instance handing over to the
    // running one); 1 when start-up failed (settings, save folder, window or
    // device), so that scripts and launchers see the failure.
    int ExitInstance();

    CMainFrame* GetMainFrame() const { return m_frame.get(); }

private:
    void CheckFrameLimit();

    std::string m_gameFolder;
    std::unique_ptr<Platform::SingleInstance> m_instance;
    std::unique_ptr<Platform::EventSystem> m_events;
    std::unique_ptr<CMainFrame> m_frame;
    long m_frameLimit = 0;
    bool m_limitReached = false;
    int m_exitCode = 0;
};
