#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/Point.h"
#include "util/Singleton.h"

namespace Input {

class IMouseListener;
class IKeyboardListener;

// Reads the keyboard and the mouse once per frame, compares the new state
// with the previous frame's and calls the listeners synchronously for every
// change: keys and buttons that went down or up, a cursor that moved, a wheel
// that turned. Listeners are called in registration order, keyboard events
// before mouse events. Presses and releases are latched from the window
// layer's events, not sampled: a key or button reports at most one edge a
// frame, and edges that came faster wait for the next frames, so a quick
// click is a press in one frame and a release in the next.
class InputManager : public Utility::Singleton<InputManager> {
public:
    InputManager();
    ~InputManager() override;

    // True when keyboard and mouse are ready.
    bool Initialize();
    // Poll, then the keyboard and the mouse listeners.
    void Update();

    void AddMouseListener(IMouseListener* listener);
    void AddKeyboardListener(IKeyboardListener* listener);
    // Safe during a dispatch walk: the removed listener gets no further events.
    void RemoveMouseListener(IMouseListener* listener);
    void RemoveKeyboardListener(IKeyboardListener* listener);
    // How many times a listener is registered (0 or 1: a second registration
    // is ignored), so owners and tests can see who still listens.
    size_t MouseListenerCount(const IMouseListener* listener) const;
    size_t KeyboardListenerCount(const IKeyboardListener* listener) const;
    // The listeners in the order they are called (a slot emptied during a
    // walk reads null until the walk ends).
    const std::vector<IMouseListener*>& GetMouseListeners() const { return m_mouseListeners; }
    const std::vector<IKeyboardListener*>& GetKeyboardListeners() const { return m_keyboardListeners; }

    // The pointer in game coordinates (a point on a letterbox border maps
    // outside the game area).
    Utility::Point GetCursorPosition() const;
    // Moves the pointer onto a game point.
    void SetCursorPosition(Utility::Point game);
    // A game point in the window's logical units (what the pointer and the
    // input method's placement use), windowed or full screen.
    Utility::Point ToWindow(Utility::Point game) const;

    // Set to 1 at the start of every update; a handler that acts on a click
    // or key tests and clears it, so that one input is acted on once.
    int inputAvailable = 1;

    // The most edges of one key or button that wait for later frames; a
    // longer burst (keys mashed through a long stall) loses whole press and
    // release pairs, never the state it ends in.
    static constexpr int MaxPendingChanges = 8;

    // The window state the cursor mapping needs. The frame keeps it current
    // (tests set it directly).
    void SetViewState(bool fullscreen, Utility::Size backBuffer, Utility::Size game);
    bool IsFullscreen() const { return m_fullscreen; }

    // Whether a key (0..255) or mouse button (0 left, 1 right, 2 middle) is
    // down in the current state.
    bool IsKeyDown(int key) const;
    bool IsButtonDown(int button) const;

private:
    void Poll();
    void DispatchKeyEvents();
    void DispatchMouseEvents();
    void SaveScreenshot();
    void CompactListeners();
    void CurrentView(bool& fullscreen, Utility::Size& backBuffer, Utility::Size& game) const;

    int m_wheelDelta = 0;
    Utility::Point m_previousCursor;
    Utility::Point m_currentCursor;
    uint8_t m_previousKeys[256] = {};
    uint8_t m_currentKeys[256] = {};
    uint8_t m_previousButtons[4] = {};
    uint8_t m_currentButtons[4] = {};
    // Edges seen by the device that are still to be reported, one a frame.
    int m_pendingKeyChanges[256] = {};
    int m_pendingButtonChanges[3] = {};
    std::vector<IMouseListener*> m_mouseListeners;
    std::vector<IKeyboardListener*> m_keyboardListeners;
    // Depth of dispatch walks in progress; removal during one only empties
    // the slot, and the lists are compacted after the walk.
    int m_walking = 0;

    bool m_initialized = false;
    bool m_fullscreen = false;
    Utility::Size m_backBuffer;
    Utility::Size m_game;
};

} // namespace Input
