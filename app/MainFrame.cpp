#include "app/MainFrame.h"

#include <algorithm>

#include "data/Preference.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "platform/Events.h"
#include "platform/InputDevice.h"
#include "platform/TextInput.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "screens/ConfigScene.h"
#include "util/Cp932.h"

namespace {

// The window icon: a small picture of our own, drawn here so that the
// program needs no file to show it.
std::vector<uint32_t> MakeIcon(int size)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(size * size));
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x - c) / c;
            const float dy = (y - c) / c;
            const float r = dx * dx + dy * dy;
            uint32_t argb = 0;
            if (r <= 1.0f) {
                const bool ring = r > 0.45f && r < 0.8f;
                const bool tail = dx > 0.2f && dy > 0.2f && std::abs(dx - dy) < 0.25f;
                argb = (ring || tail) ? 0xFFFFFFFFu : 0xFF3A4A8Cu;
            }
            pixels[static_cast<size_t>(y * size + x)] = argb;
        }
    }
    return pixels;
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    Destroy();
}

bool CMainFrame::Create(const std::string& gameFolder)
{
    if (!m_video.Ok()) {
        Debug::DebugManager::Log("MainFrame: video initialisation failed.\n");
        return false;
    }
    std::string error;
    if (!m_window.Create(std::string(), InitialClientSize, Platform::Window::Kind::Main, &error)) {
        Debug::DebugManager::LogF("MainFrame: create window failed.(%s)\n", error.c_str());
        return false;
    }
    const std::vector<uint32_t> icon = MakeIcon(32);
    m_window.SetIcon(icon.data(), 32, 32);
    Platform::InputDevice::Get().SetMainWindowId(m_window.GetId());

    // The frame is the main window before the view is created, so that code
    // running during start-up finds it.
    SetMain(this);
    m_alive = true;
    m_view.SetGameFolder(gameFolder);
    if (!m_view.OnCreate(this)) {
        m_alive = false;
        SetMain(nullptr);
        m_window.Destroy();
        return false;
    }
    m_window.Show();
    return true;
}

void CMainFrame::Destroy()
{
    if (!m_alive)
        return;
    m_alive = false;
    m_view.OnDestroy();
    if (GetMain() == this)
        SetMain(nullptr);
    m_window.Destroy();
    Platform::InputDevice::Get().SetMainWindowId(0);
}

void CMainFrame::OnSettingsRead(const std::string& title, Utility::Size gameSize)
{
    m_window.SetTitle(title);
    if (gameSize.width > 0 && gameSize.height > 0) {
        m_gameSize = gameSize;
        m_window.SetClientSize(gameSize);
    }
    Center();
}

void CMainFrame::Center()
{
    // On the display that holds the window, which need not start at the
    // desktop's origin.
    const Platform::DisplayArea display = m_window.GetDisplayArea();
    const Utility::Size outer = m_window.GetOuterSize();
    if (display.width > 0 && display.height > 0)
        m_window.SetPosition(
            {display.x + (display.width - outer.width) / 2, display.y + (display.height - outer.height) / 2});
}

void CMainFrame::HandleEvent(const Platform::Event& event)
{
    using Platform::EventType;
    const bool main = event.windowId == m_window.GetId() && m_window.GetId() != 0;
    // A long commit arrives as several text events in a row; anything else
    // after them closes it.
    if (event.type != EventType::TextInput && event.type != EventType::KeyDown && !m_composition.commit.empty())
        EndComposition();
    switch (event.type) {
    case EventType::Quit:
        OnQuitRequest();
        break;
    case EventType::WindowClose:
        if (main)
            OnClose();
        else if (Debug::DebugManager* debug = Debug::DebugManager::GetInstance())
            debug->OnWindowClose(event.windowId);
        break;
    case EventType::User:
        if (event.key == PostedCloseCode && main)
            OnClose();
        break;
    case EventType::RenderReset:
        // Direct3D reported a lost device here; the next present fails and
        // the scene manager resets the device.
        if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance())
            if (graphics->GetDevice() != nullptr)
                graphics->GetDevice()->NotifyDeviceLost();
        break;
    case EventType::FocusGained:
        m_focusedWindows.insert(event.windowId);
        break;
    case EventType::FocusLost:
        m_focusedWindows.erase(event.windowId);
        break;
    case EventType::TextInput:
        if (main)
            OnTextInput(event.text);
        break;
    case EventType::TextEditing:
        if (main)
            OnTextEditing(event);
        break;
    case EventType::KeyDown:
        if (!main)
            break;
        // A key the input method let through: whatever composition was
        // emptied before it was cancelled, not committed.
        if (m_composition.awaitingCommit || !m_composition.commit.empty())
            EndComposition();
        PreTranslateMessage(Input::MessageKeyDown, static_cast<uintptr_t>(event.key), event.repeat ? 1 : 0);
        break;
    default:
        break;
    }
}

void CMainFrame::OnTextInput(const std::string& text)
{
    // The input method commits its composition as typed text: after a
    // composition the text is what it committed, otherwise it was typed.
    if (m_composition.composing || m_composition.awaitingCommit || !m_composition.commit.empty()) {
        m_composition.commit += text;
        m_composition.composing = false;
        m_composition.awaitingCommit = true;
        return;
    }
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = Utility::NextCodepoint(text, i);
        PreTranslateMessage(Input::MessageChar, static_cast<uintptr_t>(cp), 0);
    }
}

void CMainFrame::OnTextEditing(const Platform::Event& event)
{
    if (!event.text.empty()) {
        // A new composition: the previous one has ended, committed or not.
        if (m_composition.awaitingCommit || !m_composition.commit.empty())
            EndComposition();
        m_composition.composing = true;
        const Input::Composition composition{event.text, event.x, event.y};
        PreTranslateMessage(Input::MessageImeComposition, reinterpret_cast<uintptr_t>(&composition), 0);
        return;
    }
    if (!m_composition.composing)
        return;
    // Emptied: committed or cancelled. The committed text may come before
    // or after this, depending on the input method, so the end waits for it
    // (or for the next key, which tells that nothing was committed).
    m_composition.composing = false;
    m_composition.awaitingCommit = true;
    const Input::Composition empty;
    PreTranslateMessage(Input::MessageImeComposition, reinterpret_cast<uintptr_t>(&empty), 0);
}

void CMainFrame::EndComposition()
{
    const std::string committed = std::move(m_composition.commit);
    m_composition = {};
    PreTranslateMessage(Input::MessageImeEndComposition, reinterpret_cast<uintptr_t>(&committed), 0);
}

void CMainFrame::AfterEvents()
{
    // A commit is whole once a batch of events has been handled.
    if (!m_composition.commit.empty())
        EndComposition();
    // With text input off nothing is composed: a composition still open when
    // its field let go was dropped by the input method without a word
    // reaching us, and the next text typed is typed, not its commit.
    if (!Platform::TextInput::IsActive())
        m_composition = {};
    const bool active = !m_focusedWindows.empty();
    if (active == m_active)
        return;
    m_active = active;
    OnActivateApp(active);
    if (active && m_focusedWindows.count(m_window.GetId()) != 0)
        OnActivate(true, m_window.IsMinimized());
}

void CMainFrame::OnClose()
{
    if (m_closing != 0) {
        Destroy();
        return;
    }
    Scenes::SceneManager* scenes = m_view.GetSceneManager();
    if (scenes != nullptr && scenes->GetCurrentScene() != nullptr) {
        scenes->GetCurrentScene()->AskQuitGame(nullptr);
        return;
    }
    // No scene to ask (a game whose start scene is missing): the window
    // closes at once, and the shutdown stores the player's state as usual.
    m_closing = 1;
    Destroy();
}

void CMainFrame::LeaveScreen()
{
    m_window.Hide();
    if (m_onLeaveScreen)
        m_onLeaveScreen();
}

void CMainFrame::OnQuitRequest()
{
    if (!m_alive)
        return;
    m_closing = 1;
    PostClose();
}

void CMainFrame::OnActivateApp(bool active)
{
    if (active)
        return;
    // Switching away from full screen drops back to a window.
    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Variable::Preference* preference = Variable::Preference::GetInstance();
    if (graphics == nullptr || preference == nullptr || preference->fullscreen == 0)
        return;
    graphics->SetWindowedParameters();
    // During the confirmed quit the player's choice is saved unchanged.
    // Otherwise the choice itself becomes windowed, so that neither the next
    // apply of the settings nor the next run goes back to full screen.
    if (m_closing == 0) {
        preference->fullscreen = 0;
        graphics->SetFullscreenPreference(false);
        // An open settings screen shows the switch as it now stands.
        if (Scenes::SceneManager* manager = Scenes::SceneManager::GetInstance())
            if (auto* config = dynamic_cast<Scenes::ConfigScene*>(manager->GetCurrentScene()))
                config->LoadFromPreference();
    }
}

void CMainFrame::OnActivate(bool active, bool minimized)
{
    if (!active || minimized)
        return;
    // A window whose client area no longer has the game size gets the
    // windowed mode applied again.
    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    if (graphics == nullptr || graphics->GetFullscreenPreference() || m_window.IsFullscreen())
        return;
    const Utility::Size client = m_window.GetClientSize();
    if (client.width != graphics->GetGameWidth() || client.height != graphics->GetGameHeight())
        graphics->SetWindowedParameters();
}

void CMainFrame::PreTranslateMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    const auto it = m_listeners.find(message);
    if (it == m_listeners.end())
        return;
    // A listener may remove itself (or another) while it runs: walk a copy
    // and call only those still registered.
    const std::vector<IMessageListener*> listeners = it->second;
    for (IMessageListener* listener : listeners) {
        const auto now = m_listeners.find(message);
        if (now == m_listeners.end())
            break;
        if (std::find(now->second.begin(), now->second.end(), listener) != now->second.end())
            listener->OnMessage(this, message, wParam, lParam);
    }
}

void CMainFrame::AddMessageListener(uint32_t message, IMessageListener* listener)
{
    if (listener == nullptr)
        return;
    std::vector<IMessageListener*>& list = m_listeners[message];
    if (std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

void CMainFrame::RemoveMessageListener(uint32_t message, IMessageListener* listener)
{
    const auto it = m_listeners.find(message);
    if (it == m_listeners.end())
        return;
    std::erase(it->second, listener);
    if (it->second.empty())
        m_listeners.erase(it);
}

size_t CMainFrame::ListenerCount(uint32_t message) const
{
    const auto it = m_listeners.find(message);
    return it == m_listeners.end() ? 0 : it->second.size();
}

void CMainFrame::PostClose()
{
    Platform::PushUserEvent(PostedCloseCode, m_window.GetId());
}

Utility::Point CMainFrame::GetScreenTopRight() const
{
    const Utility::Point p = m_window.GetPosition();
    return {p.x + m_window.GetOuterSize().width, p.y};
}
