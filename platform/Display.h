#pragma once

#include <functional>

struct SDL_Window;

namespace Platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
};

// A display's place on the desktop, in logical units.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// Which display holds a window, what that display measures, and how many
// pixels the window's drawable has: SDL's answers, or those a test puts in
// their place (the dummy video driver has one display of one size and no
// HiDPI).
class Displays {
public:
    struct Answers {
        std::function<int(SDL_Window*)> displayOf = {};
        std::function<bool(int display, DisplayArea&)> bounds = {};
        std::function<bool(int display, DisplayMode&)> desktop = {};
        // The drawable's size in pixels (twice the window size on a 2x screen).
        std::function<bool(SDL_Window*, int& width, int& height)> pixelSize = {};
    };

    // The display holding most of the window; 0 when unknown.
    static int DisplayOf(SDL_Window* window);
    static bool Bounds(int display, DisplayArea& out);
    static bool Desktop(int display, DisplayMode& out);
    static bool PixelSize(SDL_Window* window, int& width, int& height);
    // Drawable pixels per logical unit of the window (1 without HiDPI).
    static float PixelRatio(SDL_Window* window);

    // Answers missing from the set given fall back to SDL's; an empty set
    // gives SDL back.
    static void Override(Answers answers);
};

} // namespace Platform
