#pragma once

namespace Input {

// Receives the key edges of one frame from the input manager. Keys are the
// scan codes 0..255 of input/KeyCode.h. There is no key repeat: holding a key
// gives one OnKeyDown.
class IKeyboardListener {
public:
    virtual ~IKeyboardListener() = default;

    virtual void OnKeyDown(int /*key*/) {}
    virtual void OnKeyUp(int /*key*/) {}
};

} // namespace Input
