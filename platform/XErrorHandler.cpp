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
    // The same Xlib that SDL loads for itself (one copy in the process), so
    // that the engine needs no link to Xlib of its own; kept loaded for the
    // handler's sake.
    static void* const xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (xlib == nullptr)
        return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler")))
        set(&OnXError);
}

} // namespace Platform
