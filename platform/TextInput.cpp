#include "platform/TextInput.h"

#include <SDL.h>

namespace Platform {
namespace {

// Main thread only, as every window call.
int g_openCount = 0;

} // namespace

void TextInput::Open()
{
    if (++g_openCount == 1)
        Apply();
}

void TextInput::Close()
{
    if (g_openCount == 0)
        return;
    if (--g_openCount == 0)
        Apply();
}

void TextInput::Apply()
{
    if (g_openCount > 0) {
        if (SDL_IsTextInputActive() == SDL_FALSE)
            SDL_StartTextInput();
    } else if (SDL_IsTextInputActive() == SDL_TRUE) {
        SDL_StopTextInput();
    }
}

int TextInput::OpenCount()
{
    return g_openCount;
}

bool TextInput::IsActive()
{
    return SDL_IsTextInputActive() == SDL_TRUE;
}

} // namespace Platform
