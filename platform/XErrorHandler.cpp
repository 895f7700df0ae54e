#include "platform/XErrorHandler.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {
namespace {

// The X protocol's error codes for a window and a drawable that are gone.
constexpr int kBadWindow = 3;
constexpr int kBadDrawable = 9;

std::atomic<bool> g_quitQueued{false};

int OnXError(Display*, XErrorEvent* error)
{
    if (error != nullptr)
        HandleXError(error->error_code, error->request_code, error->resourceid);
    // The answer is ignored by Xlib; returning is what keeps the process.
    return 0;
}

using SetHandler = XErrorHandler (*)(XErrorHandler);

// Looked up once. The same Xlib that SDL loads for itself (one copy in the
// process), so that the engine needs no link to Xlib of its own, and kept
// loaded for the handler's sake. Every lookup takes the program loader's
// lock, which the movie libraries' preload holds for a long while at start:
// the first call comes before that preload, and later ones look up nothing.
SetHandler XlibSetHandler()
{
    static const SetHandler set = []() -> SetHandler {
        void* const xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        return xlib != nullptr ? reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler")) : nullptr;
    }();
    return set;
}

} // namespace

bool HandleXError(int errorCode, int requestCode, unsigned long resourceId)
{
    if (errorCode != kBadWindow && errorCode != kBadDrawable) {
        std::fprintf(stderr, "X error %d (request %d, resource 0x%lx) ignored\n", errorCode, requestCode, resourceId);
        return false;
    }
    if (g_quitQueued.exchange(true))
        return true;
    std::fprintf(stderr, "X error %d (request %d): the window 0x%lx is gone; the game quits\n", errorCode,
                 requestCode, resourceId);
    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return true;
}

void ResetXErrorHandler() { g_quitQueued.store(false); }

void InstallXErrorHandler()
{
    // Before SDL's video has started, the X11 driver is the one it will take
    // when a display is named and no other driver is asked for.
    if (const char* driver = SDL_GetCurrentVideoDriver()) {
        if (std::strcmp(driver, "x11") != 0)
            return;
    } else {
        const char* display = std::getenv("DISPLAY");
        const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (display == nullptr || *display == '\0' || (wanted != nullptr && SDL_strcasestr(wanted, "x11") == nullptr))
            return;
    }
    if (const SetHandler set = XlibSetHandler())
        set(&OnXError);
}

} // namespace Platform
