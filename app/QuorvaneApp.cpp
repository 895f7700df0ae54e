#include "app/QuorvaneApp.h"

#include <cstdio>
#include <string>

#include "app/MainFrame.h"
#include "debug/DebugManager.h"
#include "platform/Events.h"
#include "platform/MediaLibraries.h"
#include "platform/SingleInstance.h"
#include "platform/XErrorHandler.h"
#include "platform/Window.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "util/Cp932.h"

// Windows start-up steps with no meaning here and left out: OLE and GDI+
// initialisation, common controls, the application user-model id, the
// restart manager, the multimedia timer period and the About box.

CQuorvaneApp::CQuorvaneApp() = default;

CQuorvaneApp::~CQuorvaneApp()
{
    ExitInstance();
}

bool CQuorvaneApp::InitInstance()
{
    m_instance = std::make_unique<Platform::SingleInstance>(std::string(MutexName) + ApplicationTitle);
    if (!m_instance->Acquire()) {
        // The running instance has been asked to come to the front. Where its
        // window is out of sight (another display, another desktop), a
        // start that shows nothing must still say why.
        const std::string told = "The game is already running (lock: " + m_instance->LockPath() +
                                 "); its window is asked to come to the front.\n";
        Debug::DebugManager::Log(told);
        std::fputs(told.c_str(), stderr);
        m_instance.reset();
        return false;
    }

    // The movie libraries are the longest part of the start: they open on a
    // thread of their own beside the window, the settings, the fonts and the
    // databases, and the start scene's movie is what the first frame waits
    // for. The program loader holds one lock for their whole tree, which
    // every library lookup and every new thread also takes, so what looks up
    // a library goes first: SDL's events (its D-Bus library), the code page
    // converter and the X error handler (Xlib's setter). The sound device's
    // thread is the first to wait, near the end of the start.
    m_events = std::make_unique<Platform::EventSystem>();
    Utility::Cp932ToUtf8("\x82\xA0");
    Platform::InstallXErrorHandler();
    Platform::MediaLibraries::Preload();

    m_frame = std::make_unique<CMainFrame>();
    // A new start during the exit voice runs instead of knocking on a game
    // that is going away.
    m_frame->SetLeaveScreenHandler([this] {
        if (m_instance != nullptr)
            m_instance->Release();
    });
    if (!m_frame->Create(m_gameFolder)) {
        // The reason has been shown or logged by the part that failed.
        m_frame.reset();
        m_exitCode = 1;
        return false;
    }
    return true;
}

int CQuorvaneApp::Run()
{
    Platform::Event event;
    while (m_frame != nullptr && m_frame->IsAlive()) {
        while (m_frame->IsAlive() && Platform::PollEvent(event))
            m_frame->HandleEvent(event);
        if (!m_frame->IsAlive())
            break;
        m_frame->AfterEvents();
        if (m_instance != nullptr && m_instance->TakeKnock())
            m_frame->GetWindow().Raise();

        OnIdle(0);
        if (!m_frame->IsAlive())
            break;

        // Sleep until the next event or the next due frame, whichever comes
        // first; the loop then checks the pacer again.
        const uint32_t wait = m_frame->GetView().GetPacer().GetWaitMilliseconds();
        if (wait > 0 && Platform::WaitEvent(event, wait))
            m_frame->HandleEvent(event);
    }
    return ExitInstance();
}

bool CQuorvaneApp::OnIdle(long)
{
    if (m_frame == nullptr || !m_frame->IsAlive())
        return true;
    m_frame->GetView().Tick();
    if (Debug::DebugManager* debug = Debug::DebugManager::GetInstance())
        debug->Tick();
    CheckFrameLimit();
    return true;
}

void CQuorvaneApp::CheckFrameLimit()
{
    if (m_frameLimit <= 0 || m_limitReached || m_frame->GetView().GetFrameCount() < m_frameLimit)
        return;
    m_limitReached = true;
    // The same road as a player who answers yes to the quit question.
    Scenes::SceneManager* scenes = m_frame->GetView().GetSceneManager();
    if (scenes != nullptr && scenes->GetCurrentScene() != nullptr) {
        scenes->GetCurrentScene()->OnDialogResult("GameEnd", 2);
    } else {
        m_frame->SetClosing(1);
        m_frame->PostClose();
    }
}

int CQuorvaneApp::ExitInstance()
{
    if (m_frame != nullptr) {
        m_frame->Destroy();
        m_frame.reset();
    }
    m_events.reset();
    m_instance.reset();
    return m_exitCode;
}
