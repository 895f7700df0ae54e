/*
 * Shows a finished picture in an SDL window, copying only what changed since the last show. The
 * constructor settles on one of two paths: the window's existing renderer, a newly created
 * accelerated renderer, or the window's own surface. It then registers an event watch that sets
 * m_wholeNext whenever the window system or the render device needs a full redraw. Show and
 * ShowOpaque fill m_damage and call ShowDamage, which decides between a whole or partial update
 * and dispatches to ShowOnSurface or ShowWithRenderer. A failed show sets m_wholeNext so the next
 * one redraws everything.
 */
#include "platform/Presenter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include <SDL.h>

#include "debug/DebugManager.h"
#include "platform/Display.h"
#include "platform/RasterKernels.h"

namespace Platform {
namespace {

// The error_code overload means a missing or unreadable /dev/dri gives an empty loop and false
// instead of throwing.
bool HasRenderNode()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            return true;
    return false;
}

// The once_flag is static and shared by every Presenter in the process, so only the first
// presenter's choice and reason are logged.
void LogPathOnce(Presenter::Path path, const char* why)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        Debug::DebugManager::Log(std::string("Present: ") +
                                 (path == Presenter::Path::Renderer ? "accelerated renderer" : "window surface") +
                                 " (" + why + ")\n");
    });
}

} // namespace

// Only the exact values "gpu" and "surface" decide the path; any other value falls through to
// probing for a render node.
Presenter::Path Presenter::ChoosePath()
{
    if (const char* asked = std::getenv("QUORVANE_PRESENT")) {
        if (std::strcmp(asked, "gpu") == 0)
            return Path::Renderer;
        if (std::strcmp(asked, "surface") == 0)
            return Path::WindowSurface;
    }
    return HasRenderNode() ? Path::Renderer : Path::WindowSurface;
}

Presenter::Presenter(SDL_Window* window) : Presenter(window, ChoosePath()) {}

// With a null window, no renderer is made and no event watch is added, so IsValid is false on
// either path; the destructor checks m_window for the same reason.
Presenter::Presenter(SDL_Window* window, Path path) : m_window(window), m_path(path)
{
    if (window == nullptr)
        return;
    // A window that already has a renderer is shown through it; whoever made
    // it destroys it.
    m_renderer = SDL_GetRenderer(window);
    if (m_renderer != nullptr) {
        m_path = Path::Renderer;
        LogPathOnce(m_path, "the window's own");
    } else if (m_path == Path::Renderer) {
        m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Only a renderer created here is owned; one borrowed from the window is never destroyed
        // by this object.
        m_ownsRenderer = m_renderer != nullptr;
        // If no accelerated renderer can be created, the presenter falls back to the window
        // surface instead of failing.
        if (m_renderer == nullptr)
            m_path = Path::WindowSurface;
        LogPathOnce(m_path, m_renderer != nullptr ? "a GPU" : "no accelerated renderer");
    } else {
        LogPathOnce(m_path, std::getenv("QUORVANE_PRESENT") != nullptr ? "asked" : "no GPU");
    }
    if (m_path == Path::WindowSurface) {
        // Left to itself, SDL decides how to back a window surface by
        // creating an OpenGL context to look at the driver, which loads the
        // whole GL stack: a plain shared-memory surface is what we want.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The surface is made and its memory touched now, while the game
        // is still starting, instead of inside the first present: its pages
        // are shared with the window system and each costs a fault on first
        // touch. Nothing shows it before that present, which is whole.
        if (SDL_Surface* surface = SDL_GetWindowSurface(window))
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    // The watch holds this raw pointer until the destructor removes it, which is one reason
    // copying is deleted. m_wholeNext is atomic because the watch runs in whichever thread pushes
    // the event.
    SDL_AddEventWatch(&Presenter::WatchEvents, this);
}

Presenter::~Presenter()
{
    if (m_window != nullptr)
        SDL_DelEventWatch(&Presenter::WatchEvents, this);
    if (m_texture != nullptr)
        SDL_DestroyTexture(m_texture);
    if (m_ownsRenderer)
        SDL_DestroyRenderer(m_renderer);
}

int Presenter::WatchEvents(void* self, SDL_Event* event)
{
    auto* presenter = static_cast<Presenter*>(self);
    // Device and target resets are not filtered by window, so a reset of any renderer forces this
    // presenter to redraw in full.
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
        presenter->m_wholeNext = true;
    } else if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(presenter->m_window)) {
        switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            presenter->m_wholeNext = true;
            break;
        default:
            break;
        }
    }
    return 1;
}

// Dropping the texture also makes ShowWithRenderer recreate it at the next show, which forces a
// whole upload there as well.
void Presenter::Invalidate()
{
    if (m_texture != nullptr)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_wholeNext = true;
}

bool Presenter::OutputSize(int& width, int& height) const
{
    if (m_window == nullptr)
        return false;
    return Displays::PixelSize(m_window, width, height);
}

bool Presenter::SetFullscreen(bool fullscreen, int windowWidth, int windowHeight)
{
    if (m_window == nullptr)
        return false;
    // Any mode change can leave the window's content stale, so the next show redraws everything
    // even if the call fails.
    m_wholeNext = true;
    if (fullscreen)
        return SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    const bool ok = SDL_SetWindowFullscreen(m_window, 0) == 0;
    // Back in a window, its client area is the game size again; its position is kept.
    SDL_SetWindowSize(m_window, windowWidth, windowHeight);
    return ok;
}

GfxResult Presenter::Show(RasterTexture& picture)
{
    // An invalid presenter reports Ok and leaves the picture's damage untouched.
    if (!IsValid())
        return GfxResult::Ok;
    // Show takes its damage list from the picture itself, while ShowOpaque uses the caller's list.
    picture.TakeDamage(m_damage);
    return ShowDamage(picture, false);
}

GfxResult Presenter::ShowOpaque(RasterTexture& picture, const std::vector<Rect>& damage)
{
    if (!IsValid())
        return GfxResult::Ok;
    m_damage = damage;
    return ShowDamage(picture, true);
}

GfxResult Presenter::ShowDamage(RasterTexture& picture, bool opaque)
{
    // exchange reads and clears the flag in one step, so an event arriving during this show sets
    // it again for the next show.
    bool whole = m_wholeNext.exchange(false);
    // A different serial means the window never showed this picture, so its damage alone cannot
    // describe what the window lacks.
    if (m_pictureSerial != picture.Serial())
        whole = true;
    m_pictureSerial = picture.Serial();
    if (!whole && m_damage.empty())
        return GfxResult::Ok; // nothing changed: the window still shows it
    const GfxResult r =
        m_path == Path::WindowSurface ? ShowOnSurface(picture, whole, opaque) : ShowWithRenderer(picture, whole);
    if (r == GfxResult::Ok)
        ++m_presents;
    else
        m_wholeNext = true;
    return r;
}

GfxResult Presenter::ShowOnSurface(RasterTexture& picture, bool whole, bool opaque)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (surface == nullptr || surface->pixels == nullptr)
        return GfxResult::Ok; // minimised or not mapped yet; shown in full when it comes back
    if (surface != m_surface)
        whole = true; // a new surface (resized) holds nothing yet
    m_surface = surface;
    // The copied area is limited to the overlap of picture and surface. For example, an 800x600
    // picture on a 1024x768 surface gives {0,0,800,600}, and a whole show blacks out the uncovered
    // border first.
    const Rect all{0, 0, std::min(picture.Width(), surface->w), std::min(picture.Height(), surface->h)};
    if (whole) {
        m_damage.assign(1, all);
        if (surface->w > all.right || surface->h > all.bottom)
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(m_damage.size());
    const auto copyOpaque = ActiveKernels().copyOpaque;
    const bool lock = SDL_MUSTLOCK(surface);
    // If locking fails, the call returns Ok without presenting, and m_wholeNext is not set.
    if (lock && SDL_LockSurface(surface) != 0)
        return GfxResult::Ok;
    {
        std::lock_guard<std::recursive_mutex> hold(picture.Mutex());
        for (const Rect& d : m_damage) {
            // Damage is clipped to the copied area, so rectangles that lie outside the surface are
            // skipped.
            const Rect r{std::max(d.left, 0), std::max(d.top, 0), std::min(d.right, all.right),
                         std::min(d.bottom, all.bottom)};
            if (r.Empty())
                continue;
            auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.top) * surface->pitch +
                       static_cast<size_t>(r.left) * 4;
            const uint32_t* from = picture.Row(r.top) + r.left;
            // This is the fast path for a 32-bit surface with the same byte layout as the picture.
            // Opaque pictures go through the copyOpaque kernel and others through memcpy, one row
            // at a time.
            if (surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000u &&
                surface->format->Gmask == 0x0000FF00u && surface->format->Bmask == 0x000000FFu) {
                for (int y = r.top; y < r.bottom; ++y, to += surface->pitch, from += picture.Width()) {
                    if (opaque)
                        copyOpaque(reinterpret_cast<uint32_t*>(to), from, r.Width());
                    else
                        std::memcpy(to, from, static_cast<size_t>(r.Width()) * 4);
                }
            } else {
                // Any other surface format is converted by SDL row by row, reading the picture as
                // RGB888.
                SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_RGB888, from, picture.Pitch(),
                                  surface->format->format,
                                  static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.top) * surface->pitch +
                                      static_cast<size_t>(r.left) * surface->format->BytesPerPixel,
                                  surface->pitch);
            }
            rects.push_back(SDL_Rect{r.left, r.top, r.Width(), r.Height()});
        }
    }
    if (lock)
        SDL_UnlockSurface(surface);
    // A whole show pushes the entire surface; otherwise only the rectangles written are sent to
    // the window.
    if (whole)
        return SDL_UpdateWindowSurface(m_window) == 0 ? GfxResult::Ok : GfxResult::DeviceLost;
    if (rects.empty())
        return GfxResult::Ok;
    return SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size())) == 0
               ? GfxResult::Ok
               : GfxResult::DeviceLost;
}

GfxResult Presenter::ShowWithRenderer(RasterTexture& picture, bool whole)
{
    // The streaming texture is remade whenever the picture's size changes. A new texture holds
    // nothing, so the upload below becomes whole.
    if (m_texture == nullptr || m_textureWidth != picture.Width() || m_textureHeight != picture.Height()) {
        if (m_texture != nullptr)
            SDL_DestroyTexture(m_texture);
        // An X8R8G8B8 surface's fourth byte means nothing: the texture ignores it.
        const Uint32 format =
            picture.Format() == PixelFormat::X8R8G8B8 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
        m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, picture.Width(),
                                      picture.Height());
        if (m_texture == nullptr)
            return GfxResult::DeviceLost;
        m_textureWidth = picture.Width();
        m_textureHeight = picture.Height();
        whole = true;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(picture.Mutex());
        if (whole) {
            // A partial show uploads each damage rectangle at its own position, using the
            // picture's pitch to step between rows.
            SDL_UpdateTexture(m_texture, nullptr, picture.Pixels(), picture.Pitch());
        } else {
            for (const Rect& r : m_damage) {
                const SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
                SDL_UpdateTexture(m_texture, &area, picture.Row(r.top) + r.left, picture.Pitch());
            }
        }
    }
    // Each present clears and then copies the texture at 1:1 from the origin. With blending off,
    // the picture's fourth byte never mixes with the black underneath.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    const SDL_Rect to{0, 0, picture.Width(), picture.Height()};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &to);
    SDL_RenderPresent(m_renderer);
    return GfxResult::Ok;
}

} // namespace Platform
