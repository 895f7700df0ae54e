/*
 * Builds synthetic SDL window, key, mouse button, motion and wheel events and pushes each onto
 * SDL's queue, where the engine's next poll reads it as input to the window with the given id.
 * Every helper zero-initialises the whole event first, so any field it does not set reads as zero.
 */
#pragma once

#include <SDL.h>

#include <cstdint>

namespace Testing {

// Input as the system delivers it to a window: each event is pushed into
// SDL's queue and read by the next poll.
inline void PushFocus(uint32_t windowId, bool on)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = on ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

inline void PushKey(uint32_t windowId, SDL_Scancode code, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

inline void PushButton(uint32_t windowId, uint8_t button, bool down, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

inline void PushMove(uint32_t windowId, int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

inline void PushWheel(uint32_t windowId, int notches, bool flipped = false)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId;
    e.wheel.y = notches;
    // The flipped flag only sets SDL's direction field, and y keeps the raw notch count either
    // way; honouring the flag is left to whoever reads the event.
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

} // namespace Testing
