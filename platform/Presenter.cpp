#include "platform/Presenter.h"

#include <SDL.h>

namespace Platform {

Presenter::Presenter(SDL_Window* window) : m_window(window)
{
    if (window == nullptr)
        return;
    // Full screen scales the picture with linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    m_renderer = SDL_GetRenderer(window);
    if (m_renderer != nullptr)
        return; // the window's own renderer; whoever made it destroys it
    m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (m_renderer == nullptr)
        m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    m_ownsRenderer = m_renderer != nullptr;
}

Presenter::~Presenter()
{
    if (m_texture != nullptr)
        SDL_DestroyTexture(m_texture);
    if (m_ownsRenderer)
        SDL_DestroyRenderer(m_renderer);
}

void Presenter::Invalidate()
{
    if (m_texture != nullptr)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_sourceSerial = 0;
}

bool Presenter::OutputSize(int& width, int& height) const
{
    if (m_renderer == nullptr)
        return false;
    return SDL_GetRendererOutputSize(m_renderer, &width, &height) == 0;
}

bool Presenter::SetFullscreen(bool fullscreen, int windowWidth, int windowHeight)
{
    if (m_window == nullptr)
        return false;
    if (fullscreen)
        return SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    const bool ok = SDL_SetWindowFullscreen(m_window, 0) == 0;
    // Back in a window, its client area is the game size again; its position is kept.
    SDL_SetWindowSize(m_window, windowWidth, windowHeight);
    return ok;
}

GfxResult Presenter::Show(RasterTexture& source, const Rect& dest, uint32_t clearColor)
{
    if (m_renderer == nullptr)
        return GfxResult::Ok;
    bool uploadAll = false;
    if (m_texture == nullptr || m_textureWidth != source.Width() || m_textureHeight != source.Height()) {
        if (m_texture != nullptr)
            SDL_DestroyTexture(m_texture);
        // An X8R8G8B8 surface's fourth byte means nothing: the texture ignores it.
        const Uint32 format =
            source.Format() == PixelFormat::X8R8G8B8 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
        m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                      source.Width(), source.Height());
        if (m_texture == nullptr)
            return GfxResult::DeviceLost;
        m_textureWidth = source.Width();
        m_textureHeight = source.Height();
        uploadAll = true;
    }
    if (m_sourceSerial != source.Serial())
        uploadAll = true;
    m_sourceSerial = source.Serial();
    source.TakeDamage(m_damage);
    {
        std::lock_guard<std::recursive_mutex> hold(source.Mutex());
        if (uploadAll) {
            SDL_UpdateTexture(m_texture, nullptr, source.Pixels(), source.Pitch());
        } else {
            for (const Rect& r : m_damage) {
                const SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
                SDL_UpdateTexture(m_texture, &area, source.Row(r.top) + r.left, source.Pitch());
            }
        }
    }
    SDL_SetRenderDrawColor(m_renderer, (clearColor >> 16) & 0xFF, (clearColor >> 8) & 0xFF, clearColor & 0xFF, 255);
    SDL_RenderClear(m_renderer);
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    const SDL_Rect to{dest.left, dest.top, dest.Width(), dest.Height()};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &to);
    SDL_RenderPresent(m_renderer);
    return GfxResult::Ok;
}

} // namespace Platform
