#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

enum class MessageBoxIcon { Error, Warning, Information };

// The picture of a message box with one OK button: the text in the engine's
// own Japanese face, drawn with the glyph rasterizer, so that it reads the
// same on any desktop (a box drawn with the X server's core fonts shows
// Japanese as mojibake where no CJK core font is installed). It knows no
// window; the box's window shows these pixels.
class MessageBoxView {
public:
    // The face and size of the text: a Windows box's Japanese face.
    static constexpr const char* kFaceName = "Meiryo UI";
    static constexpr int kEmPixels = 16;
    // A text longer than this many lines ends its last one with an ellipsis,
    // and a line wider than kMaxTextWidth wraps: a box always fits a screen.
    static constexpr int kMaxLines = 24;
    static constexpr int kMaxTextWidth = 600;
    static constexpr uint32_t kBackground = 0xFFF0F0F0;
    static constexpr uint32_t kTextColor = 0xFF000000;

    struct Line {
        std::u32string text;
        int x = 0;
        int y = 0; // top of the line's cell
    };
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    };

    // Lays the text (UTF-8, lines split at '\n') out and draws it.
    MessageBoxView(const std::string& text, MessageBoxIcon icon);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // 0xAARRGGBB, row by row, opaque.
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }
    const std::vector<Line>& Lines() const { return m_lines; }
    int LineHeight() const { return m_lineHeight; }
    const Rect& Button() const { return m_button; }

    // Draws the button pressed (while the mouse holds it) or raised.
    void SetButtonPressed(bool pressed);

private:
    void Draw();
    void DrawText(const std::u32string& text, int x, int y, int width, uint32_t color);
    void Fill(const Rect& rect, uint32_t color);

    MessageBoxIcon m_icon;
    std::vector<Line> m_lines;
    int m_lineHeight = 0;
    Rect m_button;
    bool m_pressed = false;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

} // namespace Platform
