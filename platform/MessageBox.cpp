#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

bool EnvSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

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
    if (HasDisplay()) {
        Uint32 flags = SDL_MESSAGEBOX_ERROR;
        if (icon == MessageBoxIcon::Warning)
            flags = SDL_MESSAGEBOX_WARNING;
        else if (icon == MessageBoxIcon::Information)
            flags = SDL_MESSAGEBOX_INFORMATION;
        // SDL needs no initialised video subsystem for this box.
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0)
            return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace Platform
