#pragma once

#include <cstdint>
#include <vector>

#include "platform/RasterTexture.h"
#include "platform/RasterTypes.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Platform {

// Shows finished pictures in the window: the pixels go into an SDL streaming
// texture (only the rectangles that changed since the last upload) which
// SDL's renderer draws 1:1 or scaled with linear filtering, waiting for
// vertical sync. In place of the Direct3D swap chain.
class Presenter {
public:
    explicit Presenter(SDL_Window* window);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    bool IsValid() const { return m_renderer != nullptr; }
    // Draws source's picture into dest (back-buffer pixels) over a clear of
    // the colour, and shows the result.
    GfxResult Show(RasterTexture& source, const Rect& dest, uint32_t clearColor);
    bool OutputSize(int& width, int& height) const;
    // Full screen at the desktop size, or back to a window of the size given.
    bool SetFullscreen(bool fullscreen, int windowWidth, int windowHeight);
    // The display's textures were lost: upload everything next time.
    void Invalidate();

private:
    SDL_Window* m_window;
    SDL_Renderer* m_renderer = nullptr;
    bool m_ownsRenderer = false;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    uint64_t m_sourceSerial = 0;
    std::vector<Rect> m_damage;
};

} // namespace Platform
