#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// What the window layer reports to the application, translated from SDL so
// that nothing above platform/ sees SDL types.
enum class EventType {
    None,
    Quit,            // a quit request from outside (signal, session end)
    WindowClose,     // the close button of a window
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Shown,
    Moved,
    KeyDown,         // key = key code 0..255, repeat = held down and repeating
    KeyUp,
    MouseMove,       // x, y in the window's logical coordinates
    MouseButtonDown, // key = 0 left, 1 right, 2 middle
    MouseButtonUp,
    Wheel,           // y = delta, 120 a notch, positive away from the user
    TextInput,       // text = UTF-8 characters typed
    TextEditing,     // text = UTF-8 composition, x = start, y = length of the converted clause
                     // in characters (length 0 or less: none)
    User,            // key = the code given to PushUserEvent
    RenderReset,     // the renderer's targets or device were reset: the drawing device is lost
};

struct Event {
    EventType type = EventType::None;
    uint32_t windowId = 0;
    int key = 0;
    int x = 0;
    int y = 0;
    bool repeat = false;
    std::string text;
};

// Takes the next waiting event; false when none waits. Keyboard and mouse
// events of the main window also update the InputDevice's state.
bool PollEvent(Event& out);
// As PollEvent, but waits up to timeoutMs for an event to arrive.
bool WaitEvent(Event& out, uint32_t timeoutMs);
// Queues an event of our own (a posted close, a wake-up from another thread).
void PushUserEvent(int code, uint32_t windowId);

} // namespace Platform
