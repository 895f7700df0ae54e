#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ChildView.h"
#include "input/IMainWindow.h"
#include "platform/Window.h"

namespace Platform { struct Event; }

// The main window: a fixed-size frame whose client area has the game size,
// holding the game view. It routes window events (close, activation, typed
// text) and keeps the closing flag of the confirmed quit.
class CMainFrame : public Input::IMainWindow {
public:
    using IMessageListener = Input::IMessageListener;

    // The code of our own posted close request.
    static constexpr int PostedCloseCode = 1;
    // The client size the frame is created with, before the settings give the game size.
    static constexpr Utility::Size InitialClientSize{1024, 576};

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window and the view (whose creation starts the engine).
    // False when either fails; nothing is left running then.
    bool Create(const std::string& gameFolder = {});
    // Default close processing: the view shuts the engine down (the player's
    // state is saved) and the window is destroyed.
    void Destroy();
    bool IsAlive() const { return m_alive; }

    // One event of the window layer.
    void HandleEvent(const Platform::Event& event);
    // After a batch of events: activation is application-wide, so focus
    // moving between our own windows is no deactivation.
    void AfterEvents();

    void OnClose();
    void OnActivateApp(bool active);
    void OnActivate(bool active, bool minimized);
    // Calls the listeners registered for the message, in registration order.
    void PreTranslateMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A quit request from outside (signal, session end): the confirmed-quit
    // path without asking, so the player's state is saved.
    void OnQuitRequest();

    // Input::IMainWindow
    void AddMessageListener(uint32_t message, IMessageListener* listener) override;
    void RemoveMessageListener(uint32_t message, IMessageListener* listener) override;
    void SetClosing(int closing) override { m_closing = closing; }
    int GetClosing() const override { return m_closing; }
    void PostClose() override;
    void LeaveScreen() override;
    Utility::Point GetScreenTopRight() const override;
    // Run by LeaveScreen once the window is hidden (the application gives up
    // its single-instance lock there).
    void SetLeaveScreenHandler(std::function<void()> handler) { m_onLeaveScreen = std::move(handler); }

    // Called by the view's start-up once the settings are read.
    void OnSettingsRead(const std::string& title, Utility::Size gameSize);

    CChildView& GetView() { return m_view; }
    Platform::Window& GetWindow() { return m_window; }
    size_t ListenerCount(uint32_t message) const;
    bool HasMessage(uint32_t message) const { return m_listeners.count(message) != 0; }

    // Centres the window on the display that holds it.
    void Center();

private:
    void OnTextInput(const std::string& text);
    void OnTextEditing(const Platform::Event& event);
    // Tells the listeners that the composition ended, with what was committed.
    void EndComposition();

    // Where the input method's composition stands between events.
    struct CompositionState {
        bool composing = false;      // a non-empty composition is shown
        bool awaitingCommit = false; // it was emptied or committed; its end is not yet told
        std::string commit;          // committed text gathered so far
    };

    Platform::VideoSystem m_video;
    Platform::Window m_window;
    CChildView m_view;
    std::map<uint32_t, std::vector<IMessageListener*>> m_listeners;
    int m_closing = 0;
    bool m_alive = false;
    std::function<void()> m_onLeaveScreen;
    CompositionState m_composition;
    Utility::Size m_gameSize = InitialClientSize;
    std::set<uint32_t> m_focusedWindows;
    bool m_active = false;
};
