/*
 * Wraps SDL's pointer calls. A cursor of each kind is made on first use and cached until FreeAll,
 * and every SDL call is skipped while SDL's video is not initialised. Once a test pointer is set,
 * it replaces SDL's mouse focus and position in GetWindowPosition until it is cleared.
 */
#include "platform/SystemCursor.h"

#include <SDL.h>

namespace Platform {

namespace {

// Indexed by kind (0 arrow, 1 hand, 2 I-beam). An entry is null until Set first makes that kind,
// and null again after FreeAll.
SDL_Cursor* g_cursors[3] = {nullptr, nullptr, nullptr};

struct TestPointer {
    bool active = false;
    bool inside = false;
    int x = 0;
    int y = 0;
};
TestPointer g_testPointer;

} // namespace

bool SystemCursor::Set(int kind)
{
    if (kind < 0 || kind > 2 || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    if (g_cursors[kind] == nullptr) {
        static const SDL_SystemCursor ids[3] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                                SDL_SYSTEM_CURSOR_IBEAM};
        g_cursors[kind] = SDL_CreateSystemCursor(ids[kind]);
        if (g_cursors[kind] == nullptr)
            return false;
    }
    SDL_SetCursor(g_cursors[kind]);
    return true;
}

void SystemCursor::Show(bool show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool SystemCursor::GetWindowPosition(int& x, int& y)
{
    // While a test pointer is set, SDL is never asked, even with video off.
    if (g_testPointer.active) {
        x = g_testPointer.x;
        y = g_testPointer.y;
        return g_testPointer.inside;
    }
    // Zeroed first, so a false answer always leaves 0, 0.
    x = 0;
    y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetMouseFocus() == nullptr)
        return false;
    SDL_GetMouseState(&x, &y);
    return true;
}

void SystemCursor::FreeAll()
{
    for (SDL_Cursor*& cursor : g_cursors) {
        if (cursor != nullptr)
            SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
}

void SystemCursor::SetPointerForTesting(bool inside, int x, int y)
{
    g_testPointer = TestPointer{true, inside, x, y};
}

void SystemCursor::ClearPointerForTesting()
{
    g_testPointer = TestPointer{};
}

} // namespace Platform
