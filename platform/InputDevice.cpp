#include "platform/InputDevice.h"

#include "platform/Display.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace Platform {

InputDevice& InputDevice::Get()
{
    static InputDevice device;
    return device;
}

void InputDevice::SetMainWindowId(uint32_t id)
{
    m_mainWindowId = id;
    Clear();
}

void InputDevice::SetFocused(bool focused)
{
    if (!focused)
        Clear();
    m_focused = focused;
}

bool InputDevice::ReadKeyboard(uint8_t keys[256], uint8_t changes[256])
{
    if (!m_focused)
        return false;
    std::memcpy(keys, m_keys, sizeof m_keys);
    std::memcpy(changes, m_keyChanges, sizeof m_keyChanges);
    std::memset(m_keyChanges, 0, sizeof m_keyChanges);
    return true;
}

bool InputDevice::ReadMouse(uint8_t buttons[3], uint8_t changes[3], int& wheel)
{
    if (!m_focused)
        return false;
    std::memcpy(buttons, m_buttons, sizeof m_buttons);
    std::memcpy(changes, m_buttonChanges, sizeof m_buttonChanges);
    std::memset(m_buttonChanges, 0, sizeof m_buttonChanges);
    // Whole units only; a smooth wheel's remainder waits for the next read.
    const float whole = std::trunc(m_wheel);
    wheel = static_cast<int>(whole);
    m_wheel -= whole;
    return true;
}

void InputDevice::GetPointer(int& x, int& y) const
{
    x = m_x;
    y = m_y;
}

float InputDevice::GetPixelRatio() const { return Displays::PixelRatio(SDL_GetWindowFromID(m_mainWindowId)); }

void InputDevice::WarpPointer(int x, int y)
{
    m_x = x;
    m_y = y;
    if (SDL_Window* window = SDL_GetWindowFromID(m_mainWindowId))
        SDL_WarpMouseInWindow(window, x, y);
}

namespace {

// A key or button that changes state counts one change; a repeated press of
// a held key is no change. Past the bound only the parity is kept, so that
// the count still says whether the reader's state has to flip.
void Change(uint8_t& state, uint8_t& changes, bool down)
{
    const uint8_t now = down ? 0x80 : 0;
    if (state == now)
        return;
    state = now;
    changes = changes < InputDevice::MaxChanges ? static_cast<uint8_t>(changes + 1)
                                                : static_cast<uint8_t>(changes - 1);
}

} // namespace

void InputDevice::OnKey(int key, bool down)
{
    if (key <= 0 || key > 255)
        return;
    Change(m_keys[key], m_keyChanges[key], down);
}

void InputDevice::OnButton(int button, bool down)
{
    if (button < 0 || button > 2)
        return;
    Change(m_buttons[button], m_buttonChanges[button], down);
}

void InputDevice::OnWheel(float notches)
{
    m_wheel += notches * 120.0f;
}

void InputDevice::OnPointer(int x, int y)
{
    m_x = x;
    m_y = y;
}

void InputDevice::Clear()
{
    std::memset(m_keys, 0, sizeof m_keys);
    std::memset(m_keyChanges, 0, sizeof m_keyChanges);
    std::memset(m_buttons, 0, sizeof m_buttons);
    std::memset(m_buttonChanges, 0, sizeof m_buttonChanges);
    m_wheel = 0.0f;
}

} // namespace Platform
