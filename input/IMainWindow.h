#pragma once

#include <cstdint>
#include <string>

#include "util/Point.h"

namespace Input {

// Window messages that listeners can register for on the main window. The
// numbers are our own; the payloads are described with each.
enum MessageId : uint32_t {
    // A typed character that no input-method composition produced: wParam =
    // its Unicode code point, one message per character, lParam 0.
    MessageChar = 1,
    // The input method's composition changed: wParam = a const Composition*
    // valid during the call, lParam 0. An empty text means the composition
    // was emptied; its end follows.
    MessageImeComposition = 2,
    // The composition ended: wParam = a const std::string* (UTF-8) valid
    // during the call, the text the input method committed, empty when the
    // composition was cancelled; lParam 0. A committed text comes only here,
    // never as MessageChar.
    MessageImeEndComposition = 3,
    // A key went down, or repeats while held: wParam = its key code 0..255
    // (input/KeyCode.h), lParam 1 for a repeat and 0 for the first press.
    MessageKeyDown = 4,
};

struct Composition {
    std::string text;     // UTF-8
    int clauseStart = 0;  // the clause being converted, in characters;
    int clauseLength = 0; // none when the length is 0 or less
};

class IMainWindow;

// Registered on the main window for chosen message ids; called for every
// such message before the window handles it, in registration order. It
// cannot stop the message.
class IMessageListener {
public:
    virtual ~IMessageListener() = default;
    virtual void OnMessage(IMainWindow* frame, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

// What the engine below the application needs of the main window: message
// listeners, and the confirmed quit (the closing flag and a posted close).
class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // The application's main window; null before it exists and after it is gone.
    static IMainWindow* GetMain() { return s_main; }

    virtual void AddMessageListener(uint32_t message, IMessageListener* listener) = 0;
    virtual void RemoveMessageListener(uint32_t message, IMessageListener* listener) = 0;
    // Set once the player has confirmed quitting: a close then really closes.
    virtual void SetClosing(int closing) = 0;
    virtual int GetClosing() const = 0;
    // Queues a close request, handled between frames.
    virtual void PostClose() = 0;
    // The player confirmed quitting and the exit voice is about to play: the
    // window leaves the screen at once and a new start of the game no longer
    // finds this one running, though the process ends only after the voice.
    virtual void LeaveScreen() = 0;
    // The window's outer top-right corner on the screen (where the debug
    // window is placed).
    virtual Utility::Point GetScreenTopRight() const = 0;

protected:
    static void SetMain(IMainWindow* window) { s_main = window; }

private:
    static inline IMainWindow* s_main = nullptr;
};

} // namespace Input
