#pragma once

// Inside platform/ only: lets a window of the platform layer (the debug
// window's UI) see the SDL events addressed to it before translation.
union SDL_Event;

namespace Platform {

class IRawEventHandler {
public:
    virtual ~IRawEventHandler() = default;
    // Called for each event of the handler's window.
    virtual void OnRawEvent(const SDL_Event& event) = 0;
};

void AddRawEventHandler(unsigned int windowId, IRawEventHandler* handler);
void RemoveRawEventHandler(IRawEventHandler* handler);

} // namespace Platform
