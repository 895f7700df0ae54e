#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/RasterTexture.h"
#include "platform/RasterTypes.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace Platform {

// Shows the finished back buffer in the window, 1:1 (the device has already
// scaled and placed the picture), and only when something changed: only the
// rectangles that changed since the last show are copied, and an unchanged
// picture is not presented again unless the window system asks (exposed,
// resized, shown, focus or full-screen changes) or the device was reset.
//
// Two ways to the screen, chosen once at start-up: SDL's accelerated
// renderer where there is a GPU (a streaming texture, waiting for vertical
// sync), or the window's own surface where there is none, which needs no GL
// stack at all. In place of the Direct3D swap chain.
class Presenter {
public:
    enum class Path { Renderer, WindowSurface };
    // QUORVANE_PRESENT=gpu or =surface decides; otherwise a render node under
    // /dev/dri means a GPU. Decided without creating a renderer.
    static Path ChoosePath();

    explicit Presenter(SDL_Window* window);
    Presenter(SDL_Window* window, Path path);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    bool IsValid() const { return m_path == Path::WindowSurface ? m_window != nullptr : m_renderer != nullptr; }
    Path GetPath() const { return m_path; }
    // Shows what changed of the picture since the last show (its damage).
    GfxResult Show(RasterTexture& picture);
    // Shows a picture whose fourth byte means nothing (the screen, in place
    // of a back buffer that would only copy it) as the back buffer would
    // have held it, opaque: damage lists what changed since the last show.
    GfxResult ShowOpaque(RasterTexture& picture, const std::vector<Rect>& damage);
    // The window's drawable size in pixels.
    bool OutputSize(int& width, int& height) const;
    // Full screen at the desktop size, or back to a window of the size given.
    bool SetFullscreen(bool fullscreen, int windowWidth, int windowHeight);
    // The display lost what it showed: show everything next time.
    void Invalidate();
    // Presents made so far (tests, benchmarks).
    int64_t PresentCount() const { return m_presents; }

private:
    static int WatchEvents(void* self, SDL_Event* event);
    GfxResult ShowDamage(RasterTexture& picture, bool opaque);
    GfxResult ShowOnSurface(RasterTexture& picture, bool whole, bool opaque);
    GfxResult ShowWithRenderer(RasterTexture& picture, bool whole);

    SDL_Window* m_window;
    Path m_path;
    SDL_Renderer* m_renderer = nullptr;
    bool m_ownsRenderer = false;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    void* m_surface = nullptr;
    uint64_t m_pictureSerial = 0;
    std::atomic<bool> m_wholeNext{true};
    std::vector<Rect> m_damage;
    int64_t m_presents = 0;
};

} // namespace Platform
