/*
 * Turns SDL events into the engine's Event records. PollEvent and WaitEvent each fetch one SDL
 * event, and Translate maps it, updating InputDevice's key, pointer, wheel and focus state only
 * for the main window. Before translating, each window event is handed to every raw handler
 * registered for that window's id, which is how secondary windows get their input. User events use
 * one event type registered with SDL on first use and carry a code and a window id.
 */
#include "platform/Events.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/InputDevice.h"
#include "platform/KeyTable.h"
#include "platform/RawEvents.h"

namespace Platform {
namespace {

std::vector<std::pair<unsigned int, IRawEventHandler*>>& RawHandlers()
{
    static std::vector<std::pair<unsigned int, IRawEventHandler*>> handlers;
    return handlers;
}

uint32_t UserEventType()
{
    // The type is registered once, on the first call, and later calls reuse it.
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

int ButtonIndex(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

void PassRaw(const SDL_Event& e, uint32_t windowId)
{
    // Events whose window id is 0 go to no handler.
    if (windowId == 0)
        return;
    // A handler may remove itself while it runs; walk a copy.
    const auto handlers = RawHandlers();
    for (const auto& [id, handler] : handlers)
        if (id == windowId)
            handler->OnRawEvent(e);
}

// Translates one SDL event; type None for events the engine ignores.
Event Translate(const SDL_Event& e)
{
    Event out;
    InputDevice& device = InputDevice::Get();
    const uint32_t mainId = device.GetMainWindowId();
    switch (e.type) {
    case SDL_QUIT:
        out.type = EventType::Quit;
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        out.type = EventType::RenderReset;
        break;
    case SDL_WINDOWEVENT:
        out.windowId = e.window.windowID;
        PassRaw(e, out.windowId);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.type = EventType::WindowClose; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = EventType::FocusGained;
            // Focus changes in other windows leave the device's focus flag untouched.
            if (out.windowId == mainId)
                device.SetFocused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = EventType::FocusLost;
            if (out.windowId == mainId)
                device.SetFocused(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = EventType::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: out.type = EventType::Restored; break;
        case SDL_WINDOWEVENT_SHOWN: out.type = EventType::Shown; break;
        case SDL_WINDOWEVENT_MOVED: out.type = EventType::Moved; break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.windowId = e.key.windowID;
        PassRaw(e, out.windowId);
        out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        out.key = KeyCodeFromScancode(e.key.keysym.scancode);
        out.repeat = e.key.repeat != 0;
        // Keys typed into another window are still reported as events but do not change the
        // device's key state.
        if (out.windowId == mainId)
            device.OnKey(out.key, e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        out.windowId = e.motion.windowID;
        PassRaw(e, out.windowId);
        out.type = EventType::MouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        if (out.windowId == mainId)
            device.OnPointer(out.x, out.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.windowId = e.button.windowID;
        PassRaw(e, out.windowId);
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
        // Left, right and middle map to 0, 1 and 2; any other button gives -1.
        out.key = ButtonIndex(e.button.button);
        out.x = e.button.x;
        out.y = e.button.y;
        if (out.windowId == mainId) {
            // The pointer moves first, so the button change is seen at the clicked position.
            device.OnPointer(out.x, out.y);
            device.OnButton(out.key, e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    case SDL_MOUSEWHEEL: {
        out.windowId = e.wheel.windowID;
        PassRaw(e, out.windowId);
        out.type = EventType::Wheel;
        // Fractional wheel values are preferred, at 120 units per notch, so half a notch gives
        // out.y 60. A flipped device has its sign turned back.
        float notches = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        out.y = static_cast<int>(notches * 120.0f);
        if (out.windowId == mainId)
            device.OnWheel(notches);
        break;
    }
    case SDL_TEXTINPUT:
        out.windowId = e.text.windowID;
        PassRaw(e, out.windowId);
        out.type = EventType::TextInput;
        // strnlen keeps the copy inside the fixed text array even when no terminator lies within
        // it.
        out.text.assign(e.text.text, strnlen(e.text.text, sizeof e.text.text));
        break;
    case SDL_TEXTEDITING:
        out.windowId = e.edit.windowID;
        PassRaw(e, out.windowId);
        out.type = EventType::TextEditing;
        out.text.assign(e.edit.text, strnlen(e.edit.text, sizeof e.edit.text));
        // For editing events, x carries the cursor start and y the selection length.
        out.x = e.edit.start;
        out.y = e.edit.length;
        break;
    case SDL_TEXTEDITING_EXT:
        // A composition too long for the short event; its text is ours to free.
        out.windowId = e.editExt.windowID;
        PassRaw(e, out.windowId);
        out.type = EventType::TextEditing;
        if (e.editExt.text != nullptr)
            out.text = e.editExt.text;
        out.x = e.editExt.start;
        out.y = e.editExt.length;
        SDL_free(e.editExt.text);
        break;
    default:
        // The registered type is not a constant, so it is compared here rather than used as a case
        // label.
        if (e.type == UserEventType()) {
            out.type = EventType::User;
            out.windowId = e.user.windowID;
            out.key = e.user.code;
        }
        break;
    }
    return out;
}

} // namespace

bool PollEvent(Event& out)
{
    SDL_Event e;
    if (SDL_PollEvent(&e) == 0)
        return false;
    out = Translate(e);
    return true;
}

bool WaitEvent(Event& out, uint32_t timeoutMs)
{
    SDL_Event e;
    // The timeout is clamped to INT_MAX so the cast to int stays positive; otherwise 0xFFFFFFFF
    // would turn into -1.
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF))) == 0)
        return false;
    out = Translate(e);
    return true;
}

void PushUserEvent(int code, uint32_t windowId)
{
    // Zero-initialised, so every field of the pushed event that is not set here is defined.
    SDL_Event e{};
    e.type = UserEventType();
    e.user.code = code;
    e.user.windowID = windowId;
    SDL_PushEvent(&e);
}

void AddRawEventHandler(unsigned int windowId, IRawEventHandler* handler)
{
    // A handler may be added more than once; removing it drops every entry that holds it.
    RawHandlers().emplace_back(windowId, handler);
}

void RemoveRawEventHandler(IRawEventHandler* handler)
{
    auto& handlers = RawHandlers();
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [handler](const auto& entry) { return entry.second == handler; }),
                   handlers.end());
}

} // namespace Platform
