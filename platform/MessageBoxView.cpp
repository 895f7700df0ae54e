/*
 * Turns a UTF-8 message into the pixels of a box with one OK button. The constructor splits the
 * text into paragraphs, measures each with pen positions from the glyph rasterizer, wraps and
 * truncates the lines, then places the lines, the button and the box size. Draw needs that layout
 * finished, since it reads the size, lines and button. SetButtonPressed repaints only when the
 * state changes.
 */
#include "platform/MessageBoxView.h"

#include <algorithm>

#include "platform/GlyphRasterizer.h"
#include "util/Cp932.h"

namespace Platform {

namespace {

// More letters than any box can show are never laid out: a text of megabytes
// (a runaway value quoted in a message) costs no more than a full box.
constexpr size_t kMaxLetters = 4096;
constexpr char32_t kEllipsis = U'…';

constexpr int kBarWidth = 6;     // the icon's colour down the left edge
constexpr int kTextLeft = 24;
constexpr int kTextTop = 20;
constexpr int kLineGap = 2;
constexpr int kMinWidth = 320;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 16;
constexpr int kBottomMargin = 12;

// Error, and any value not listed, falls through to red.
uint32_t IconColor(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Warning:
        return 0xFFE0A000;
    case MessageBoxIcon::Information:
        return 0xFF2070D0;
    case MessageBoxIcon::Error:
        break;
    }
    return 0xFFD02020;
}

std::vector<std::u32string> Paragraphs(const std::string& utf8)
{
    std::vector<std::u32string> paragraphs(1);
    size_t letters = 0;
    // Every code point counts toward kMaxLetters, including '\n' and '\r'. The list starts with
    // one empty paragraph, so an empty text still gives one blank line.
    for (size_t pos = 0; pos < utf8.size() && letters < kMaxLetters; ++letters) {
        const char32_t c = Utility::NextCodepoint(utf8, pos);
        if (c == U'\n')
            paragraphs.emplace_back();
        else if (c != U'\r')
            paragraphs.back() += c;
    }
    return paragraphs;
}

// Pen positions of a text in the box's face (size + 1 entries).
std::vector<int> Pens(const std::u32string& text)
{
    return GlyphRasterizer::Get()
        .RenderLine(MessageBoxView::kFaceName, MessageBoxView::kEmPixels, text, 0, 0)
        .pens;
}

// The last pen is the full advance; an empty text gives its single entry.
int TextWidth(const std::u32string& text) { return Pens(text).back(); }

} // namespace

MessageBoxView::MessageBoxView(const std::string& text, MessageBoxIcon icon) : m_icon(icon)
{
    // The height is measured once on a Japanese letter, so every line's cell is the same height
    // whatever it holds.
    m_lineHeight = GlyphRasterizer::Get().RenderLine(kFaceName, kEmPixels, U"あ", 0, 0).lineHeight;

    // Lines wrap letter by letter: Japanese has no spaces to break at, and
    // neither has a long path.
    std::vector<std::u32string> lines;
    for (const std::u32string& paragraph : Paragraphs(text)) {
        const std::vector<int> pens = Pens(paragraph);
        size_t start = 0;
        for (size_t i = 0; i < paragraph.size(); ++i) {
            // pens[i + 1] - pens[start] is the width of letters start..i. With a limit of 600 and
            // those letters ending at 610, the line breaks before letter i. The i > start test
            // keeps at least one letter on each line, even one wider than the limit.
            if (i > start && pens[i + 1] - pens[start] > kMaxTextWidth) {
                lines.push_back(paragraph.substr(start, i - start));
                start = i;
            }
        }
        // The tail is pushed even when empty, so a blank paragraph keeps its line.
        lines.push_back(paragraph.substr(start));
    }
    if (lines.size() > static_cast<size_t>(kMaxLines)) {
        lines.resize(kMaxLines);
        std::u32string& last = lines.back();
        // Letters are dropped until the line plus the ellipsis fits; a line emptied this way shows
        // the ellipsis alone.
        while (!last.empty() && TextWidth(last + kEllipsis) > kMaxTextWidth)
            last.pop_back();
        last += kEllipsis;
    }

    int textWidth = 0;
    int y = kTextTop;
    for (std::u32string& line : lines) {
        textWidth = std::max(textWidth, TextWidth(line));
        m_lines.push_back({std::move(line), kTextLeft, y});
        y += m_lineHeight + kLineGap;
    }
    // For example, a widest line of 200 gives 24 + 200 + 24 = 248, raised to 320.
    m_width = std::max(kMinWidth, kTextLeft + textWidth + kTextLeft);
    // After the loop, y is one step past the last line, so subtracting kLineGap gives the last
    // cell's bottom. At width 320 the button starts at (320 - 88) / 2 = 116.
    m_button = {(m_width - kButtonWidth) / 2, y - kLineGap + kButtonGap, kButtonWidth, kButtonHeight};
    m_height = m_button.y + m_button.height + kBottomMargin;
    Draw();
}

void MessageBoxView::SetButtonPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Draw();
}

void MessageBoxView::Draw()
{
    // The whole buffer is reset, so each Draw starts from the background.
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), kBackground);
    Fill({0, 0, kBarWidth, m_height}, IconColor(m_icon));
    for (const Line& line : m_lines)
        DrawText(line.text, line.x, line.y, m_width - line.x, kTextColor);

    // The button: a frame, a face a shade darker while held, and its label
    // in the middle.
    const Rect& b = m_button;
    Fill(b, 0xFF707070);
    Fill({b.x + 1, b.y + 1, b.width - 2, b.height - 2}, m_pressed ? 0xFFC8C8C8 : 0xFFE4E4E4);
    const std::u32string label = U"OK";
    // Shifts the label one pixel right and down while the button is held.
    const int offset = m_pressed ? 1 : 0;
    DrawText(label, b.x + (b.width - TextWidth(label)) / 2 + offset,
             b.y + (b.height - m_lineHeight) / 2 + offset, b.width / 2 + TextWidth(label), kTextColor);
}

void MessageBoxView::DrawText(const std::u32string& text, int x, int y, int width, uint32_t color)
{
    // Clipped to the box; nothing is drawn when no room is left.
    width = std::min(width, m_width - x);
    const int height = std::min(m_lineHeight, m_height - y);
    if (width <= 0 || height <= 0)
        return;
    const TextLineImage image = GlyphRasterizer::Get().RenderLine(kFaceName, kEmPixels, text, width, height);
    // The rasterizer's image may be smaller than asked, so its own width and height bound the
    // copy.
    for (int row = 0; row < image.height; ++row)
        CompositeOver(&m_pixels[static_cast<size_t>(y + row) * static_cast<size_t>(m_width) + static_cast<size_t>(x)],
                      &image.coverage[static_cast<size_t>(row) * static_cast<size_t>(image.width)],
                      static_cast<size_t>(image.width), color);
}

void MessageBoxView::Fill(const Rect& rect, uint32_t color)
{
    // The ranges are clamped to the buffer, so a rectangle partly outside the box is cut.
    for (int y = std::max(0, rect.y); y < std::min(m_height, rect.y + rect.height); ++y)
        for (int x = std::max(0, rect.x); x < std::min(m_width, rect.x + rect.width); ++x)
            m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = color;
}

} // namespace Platform
