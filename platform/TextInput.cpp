/*
 * Counts the text fields that want typed text. SDL text input runs exactly while the count is
 * above zero, and the last rectangle passed to SDL is kept for GetRect.
 */
#include "platform/TextInput.h"

#include <SDL.h>

namespace Platform {
namespace {

// Main thread only, as every window call.
int g_openCount = 0;
bool g_hasRect = false;
SDL_Rect g_rect{0, 0, 0, 0};

} // namespace

void TextInput::Open()
{
    // Only the change from 0 to 1 reaches SDL, and further opens just count.
    if (++g_openCount == 1)
        Apply();
}

void TextInput::Close()
{
    if (g_openCount == 0)
        return;
    // The guard above keeps an unmatched Close from driving the count below zero.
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

void TextInput::SetRect(int x, int y, int width, int height)
{
    g_rect = SDL_Rect{x, y, width, height};
    g_hasRect = true;
    SDL_SetTextInputRect(&g_rect);
}

bool TextInput::GetRect(int& x, int& y, int& width, int& height)
{
    x = g_rect.x;
    y = g_rect.y;
    width = g_rect.w;
    height = g_rect.h;
    return g_hasRect;
}

} // namespace Platform
