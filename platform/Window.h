#pragma once

#include <cstdint>
#include <string>

#include "platform/Display.h"

#include "util/Point.h"

struct SDL_Window;

namespace Platform {

// Keeps SDL's video and event subsystems up while it lives (reference counted
// by SDL, so nested owners are fine).
class VideoSystem {
public:
    VideoSystem();
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// Keeps SDL's event subsystem up while it lives. Started on its own ahead of
// the video, it is where SDL loads and looks up its D-Bus library: the
// program does that before anything loads beside it (the program loader's
// lock would make SDL wait), and the video's own start then needs no lookup.
class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// One top-level window. The main window has a fixed client area of the game
// size (no resizing, no maximise); a utility window (the debug window) stays
// off the taskbar. Sizes are logical units: on a HiDPI screen the drawable
// is larger and the picture is presented at the drawable size.
class Window {
public:
    enum class Kind { Main, Utility };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window hidden, centred on the primary display (the main
    // window) or at the given position. False, with SDL's reason in `error`,
    // when it cannot be created.
    bool Create(const std::string& title, Utility::Size client, Kind kind, std::string* error = nullptr);
    void Destroy();
    bool IsCreated() const { return m_window != nullptr; }

    uint32_t GetId() const { return m_id; }
    SDL_Window* Native() const { return m_window; }

    void SetTitle(const std::string& utf8);
    std::string GetTitle() const;
    // 32-bit ARGB pixels, row by row.
    void SetIcon(const uint32_t* argb, int width, int height);
    void Show();
    void Hide();
    void Raise();

    Utility::Point GetPosition() const;
    void SetPosition(Utility::Point topLeft);
    Utility::Size GetClientSize() const;
    void SetClientSize(Utility::Size size);
    // The client area plus the frame the window manager draws around it.
    Utility::Size GetOuterSize() const;
    // The drawable in pixels (larger than the client size on HiDPI screens).
    Utility::Size GetDrawableSize() const;
    bool IsMinimized() const;
    // On the screen: shown and not hidden again.
    bool IsShown() const;

    // Desktop full screen on the display that holds the window, or back to
    // the window. False when the switch failed.
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;
    // The desktop area of the display that holds the window.
    DisplayArea GetDisplayArea() const;

private:
    SDL_Window* m_window = nullptr;
    uint32_t m_id = 0;
};

} // namespace Platform
