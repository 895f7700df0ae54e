#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Window.h"

namespace Platform {

namespace {

bool EnvSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// The box's window: the view's pixels copied onto the window's own surface
// whenever the window needs them.
class BoxWindow {
public:
    BoxWindow(const std::string& caption, MessageBoxView& view) : m_view(view)
    {
        m_window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, view.Width(),
                                    view.Height(), SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
    }
    ~BoxWindow()
    {
        if (m_window != nullptr)
            SDL_DestroyWindow(m_window);
    }
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    bool Ok() const { return m_window != nullptr; }
    uint32_t Id() const { return SDL_GetWindowID(m_window); }

    bool Present()
    {
        SDL_Surface* target = SDL_GetWindowSurface(m_window);
        if (target == nullptr)
            return false;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(m_view.Pixels().data()), m_view.Width(), m_view.Height(), 32,
            m_view.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (source == nullptr)
            return false;
        const bool ok = SDL_BlitSurface(source, nullptr, target, nullptr) == 0 && SDL_UpdateWindowSurface(m_window) == 0;
        SDL_FreeSurface(source);
        return ok;
    }

    // Runs the box until it is answered or the game is asked to quit.
    void Run()
    {
        SDL_RaiseWindow(m_window);
        bool held = false;
        for (;;) {
            SDL_Event event;
            // A bounded wait, so that a quit signal is seen even where the
            // wait itself would not be woken by it.
            if (SDL_WaitEventTimeout(&event, 250) == 0)
                continue;
            switch (event.type) {
            case SDL_QUIT:
                // The game is ending: the box goes, and the game still sees
                // the request.
                SDL_PushEvent(&event);
                return;
            case SDL_WINDOWEVENT:
                if (event.window.windowID != Id())
                    break;
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    return;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN
                    || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Present();
                break;
            case SDL_KEYDOWN:
                if (event.key.windowID == Id()
                    && (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER
                        || event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_SPACE))
                    return;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.windowID == Id() && event.button.button == SDL_BUTTON_LEFT
                    && m_view.Button().Contains(event.button.x, event.button.y)) {
                    held = true;
                    m_view.SetButtonPressed(true);
                    Present();
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.windowID == Id() && event.button.button == SDL_BUTTON_LEFT && held) {
                    if (m_view.Button().Contains(event.button.x, event.button.y))
                        return;
                    held = false;
                    m_view.SetButtonPressed(false);
                    Present();
                }
                break;
            default:
                break;
            }
        }
    }

private:
    MessageBoxView& m_view;
    SDL_Window* m_window = nullptr;
};

} // namespace

bool HasDisplay()
{
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) {
        if (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
            return false;
    }
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (!HasDisplay())
        return;
    // (The Windows box was the system's own, modal to the process; SDL's own
    // box is drawn by a forked helper with the X server's core fonts.)
    const VideoSystem video;
    if (!video.Ok())
        return;
    MessageBoxView view(text, icon);
    BoxWindow window(caption, view);
    if (window.Ok() && window.Present())
        window.Run();
}

} // namespace Platform
