#pragma once

#include <cstdint>

namespace Platform {

// The keyboard and mouse of the main window as the event pump saw them:
// which keys and buttons are down now, how many times each changed since the
// last read (so that a press and release between two reads is not lost), the
// wheel turned since the last read, and where the pointer last was. Only
// events of the main window count.
class InputDevice {
public:
    static InputDevice& Get();

    void SetMainWindowId(uint32_t id);
    uint32_t GetMainWindowId() const { return m_mainWindowId; }
    // Keyboard focus of the main window. Without it the devices cannot be
    // read, as a foreground-only device could not be acquired.
    void SetFocused(bool focused);
    bool IsFocused() const { return m_focused; }

    // Bit 7 set = key down, for the key codes 0..255, and the number of
    // times each key went down or up since the last read, which the read
    // consumes (saturating at MaxChanges, parity kept). False without focus.
    bool ReadKeyboard(uint8_t keys[256], uint8_t changes[256]);
    // Left, right and middle button bytes (bit 7 = down), their changes as
    // for the keys, and the wheel turned since the last read, which the read
    // consumes. False without focus.
    bool ReadMouse(uint8_t buttons[3], uint8_t changes[3], int& wheel);
    static constexpr uint8_t MaxChanges = 64;
    // The pointer's last position over the main window, in its logical
    // coordinates (it keeps the last position after leaving the window).
    void GetPointer(int& x, int& y) const;
    // Drawable pixels per logical unit of the main window (2 on a typical
    // HiDPI screen, 1 without a window).
    float GetPixelRatio() const;
    // Moves the pointer to a position of the main window.
    void WarpPointer(int x, int y);

    // Fed by the event pump.
    void OnKey(int key, bool down);
    void OnButton(int button, bool down);
    void OnWheel(float notches);
    void OnPointer(int x, int y);
    // Forgets every key and button (focus lost, window recreated).
    void Clear();

private:
    uint32_t m_mainWindowId = 0;
    bool m_focused = false;
    uint8_t m_keys[256] = {};
    uint8_t m_keyChanges[256] = {};
    uint8_t m_buttons[3] = {};
    uint8_t m_buttonChanges[3] = {};
    float m_wheel = 0.0f;
    int m_x = 0;
    int m_y = 0;
};

} // namespace Platform
