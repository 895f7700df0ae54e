/*
 * Answers display questions either from test overrides, kept in one function-local static Answers,
 * or from SDL. Each query checks its own override first, so a test can replace any subset of them.
 */
#include "platform/Display.h"

#include <SDL.h>

namespace Platform {
namespace {

Displays::Answers& Overrides()
{
    static Displays::Answers answers;
    return answers;
}

} // namespace

void Displays::Override(Answers answers) { Overrides() = std::move(answers); }

int Displays::DisplayOf(SDL_Window* window)
{
    if (Overrides().displayOf)
        return Overrides().displayOf(window);
    // Display 0 is assumed when there is no window or no video subsystem; a negative SDL index,
    // meaning failure, also maps to 0.
    if (window == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    const int index = SDL_GetWindowDisplayIndex(window);
    return index < 0 ? 0 : index;
}

bool Displays::Bounds(int display, DisplayArea& out)
{
    if (Overrides().bounds)
        return Overrides().bounds(display, out);
    SDL_Rect r;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayBounds(display, &r) != 0)
        return false;
    out = {r.x, r.y, r.w, r.h};
    return true;
}

bool Displays::Desktop(int display, DisplayMode& out)
{
    if (Overrides().desktop)
        return Overrides().desktop(display, out);
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return false;
    // The bit depth is read from the pixel format of the desktop mode.
    out = {mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format))};
    return true;
}

bool Displays::PixelSize(SDL_Window* window, int& width, int& height)
{
    if (Overrides().pixelSize)
        return Overrides().pixelSize(window, width, height);
    if (window == nullptr)
        return false;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    return width > 0 && height > 0;
}

float Displays::PixelRatio(SDL_Window* window)
{
    if (window == nullptr)
        return 1.0f;
    int logical = 0, h = 0, pixels = 0;
    SDL_GetWindowSize(window, &logical, &h);
    // The pixel width goes through PixelSize, so an override applies: 1600 pixels over an 800-unit
    // window gives 2. A null window, or a failed or zero size, gives 1.
    if (!PixelSize(window, pixels, h) || logical <= 0)
        return 1.0f;
    return static_cast<float>(pixels) / static_cast<float>(logical);
}

} // namespace Platform
