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

bool InputDevice::ReadKeyboard(uint8_t keys[256]) const
{
    if (!m_focused)
        return false;
    std::memcpy(keys, m_keys, sizeof m_keys);
    return true;
}

bool InputDevice::ReadMouse(uint8_t buttons[3], int& wheel)
{
    if (!m_focused)
        return false;
    std::memcpy(buttons, m_buttons, sizeof m_buttons);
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

void InputDevice::OnKey(int key, bool down)
{
    if (key <= 0 || key > 255)
        return;
    m_keys[key] = down ? 0x80 : 0;
}

void InputDevice::OnButton(int button, bool down)
{
    if (button < 0 || button > 2)
        return;
    m_buttons[button] = down ? 0x80 : 0;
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
    std::memset(m_buttons, 0, sizeof m_buttons);
    m_wheel = 0.0f;
}

} // namespace Platform
