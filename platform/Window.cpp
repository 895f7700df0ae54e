#include "platform/Window.h"

#include "platform/Display.h"

#include <SDL.h>

#include "platform/TextInput.h"
#include "platform/XErrorHandler.h"

namespace Platform {

VideoSystem::VideoSystem()
{
    // Closing the last window must not quit by itself: a close goes to the
    // game, which asks the player first.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Keep the desktop's compositor running under our window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Full screen must not minimise itself when focus moves to our own debug window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A composition longer than an editing event's 32 bytes arrives whole in
    // the long editing event instead of cut.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    InstallXErrorHandler();
    m_ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // SDL starts text input with its video; only an open text field wants it.
    // Reconciled on every start, not only the first: something else in the
    // process (a message box, an earlier window's video) may have started
    // SDL's video and with it text input.
    if (m_ok) {
        TextInput::Apply();
        InstallXErrorHandler();
    }
}

VideoSystem::~VideoSystem()
{
    if (m_ok)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

EventSystem::EventSystem() : m_ok(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {}

EventSystem::~EventSystem()
{
    if (m_ok)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

Window::~Window()
{
    Destroy();
}

bool Window::Create(const std::string& title, Utility::Size client, Kind kind, std::string* error)
{
    Destroy();
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (kind == Kind::Utility)
        flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                client.width, client.height, flags);
    if (m_window == nullptr) {
        if (error != nullptr)
            *error = SDL_GetError();
        return false;
    }
    m_id = SDL_GetWindowID(m_window);
    return true;
}

void Window::Destroy()
{
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        m_id = 0;
    }
}

void Window::SetTitle(const std::string& utf8)
{
    if (m_window != nullptr)
        SDL_SetWindowTitle(m_window, utf8.c_str());
}

std::string Window::GetTitle() const
{
    return m_window != nullptr ? std::string(SDL_GetWindowTitle(m_window)) : std::string();
}

void Window::SetIcon(const uint32_t* argb, int width, int height)
{
    if (m_window == nullptr || argb == nullptr || width <= 0 || height <= 0)
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

void Window::Show()
{
    if (m_window != nullptr)
        SDL_ShowWindow(m_window);
}

void Window::Hide()
{
    if (m_window != nullptr)
        SDL_HideWindow(m_window);
}

void Window::Raise()
{
    if (m_window != nullptr) {
        SDL_RestoreWindow(m_window);
        SDL_RaiseWindow(m_window);
    }
}

Utility::Point Window::GetPosition() const
{
    Utility::Point p;
    if (m_window != nullptr)
        SDL_GetWindowPosition(m_window, &p.x, &p.y);
    return p;
}

void Window::SetPosition(Utility::Point topLeft)
{
    if (m_window != nullptr)
        SDL_SetWindowPosition(m_window, topLeft.x, topLeft.y);
}

Utility::Size Window::GetClientSize() const
{
    Utility::Size s;
    if (m_window != nullptr)
        SDL_GetWindowSize(m_window, &s.width, &s.height);
    return s;
}

void Window::SetClientSize(Utility::Size size)
{
    if (m_window != nullptr)
        SDL_SetWindowSize(m_window, size.width, size.height);
}

Utility::Size Window::GetOuterSize() const
{
    Utility::Size s = GetClientSize();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (m_window != nullptr && SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) == 0) {
        s.width += left + right;
        s.height += top + bottom;
    }
    return s;
}

Utility::Size Window::GetDrawableSize() const
{
    Utility::Size s;
    if (m_window == nullptr)
        return s;
    if (SDL_Renderer* renderer = SDL_GetRenderer(m_window)) {
        if (SDL_GetRendererOutputSize(renderer, &s.width, &s.height) == 0)
            return s;
    }
    return GetClientSize();
}

bool Window::IsMinimized() const
{
    return m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::IsShown() const
{
    return m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

bool Window::SetFullscreen(bool on)
{
    if (m_window == nullptr)
        return false;
    return SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::IsFullscreen() const
{
    return m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

DisplayArea Window::GetDisplayArea() const
{
    DisplayArea area;
    if (!Displays::Bounds(Displays::DisplayOf(m_window), area))
        area = {};
    return area;
}

} // namespace Platform
