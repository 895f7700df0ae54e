/*
 * Draws the input method's composition into a private straight-alpha picture and copies that
 * picture to a texture. Open allocates the picture and starts platform text input, and Close frees
 * it. UpdateComposition clears the picture and hands the decoded text to DrawText. DrawText
 * measures glyph pens, picks a horizontal scroll, renders a line wide enough for that scroll and
 * copies the visible window in. Nothing is drawn until Open has run.
 */
#include "util/IMEController.h"

#include <algorithm>

#include "debug/DebugManager.h"
#include "platform/GlyphRasterizer.h"
#include "platform/TextInput.h"
#include "util/Cp932.h"

namespace Utility {
namespace {

// UTF-32 lets clause positions, which are given in characters, index the per-character pens
// directly.
std::u32string Decode(const std::string& utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();)
        out.push_back(NextCodepoint(utf8, i));
    return out;
}

} // namespace

IMEController::IMEController() = default;

IMEController::~IMEController()
{
    Close();
}

void IMEController::Open()
{
    if (m_open)
        return;
    m_open = true;
    Platform::TextInput::Open();
    m_pixels.assign(static_cast<size_t>(m_width) * kHeight, 0u);
}

void IMEController::SetWidth(int width)
{
    m_width = std::max(1, width);
    m_viewWidth = m_width;
    // The old drawing no longer matches the picture, so nothing counts as drawn.
    m_drawnWidth = 0;
    if (m_open)
        m_pixels.assign(static_cast<size_t>(m_width) * kHeight, 0u);
}

void IMEController::Close()
{
    if (!m_open)
        return;
    m_open = false;
    Platform::TextInput::Close();
    m_drawnWidth = 0;
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

void IMEController::UpdateComposition(const std::string& composition, int clauseStart, int clauseLength,
                                      const std::string& result)
{
    if (!m_open)
        return;
    // Each update starts from a transparent picture, so no earlier letters remain.
    std::fill(m_pixels.begin(), m_pixels.end(), 0u);
    m_drawnWidth = 0;
    if (composition.empty()) {
        DrawText(Decode(result), 0, 0);
        return;
    }
    DrawText(Decode(composition), clauseStart, clauseLength);
    m_lastComposition = composition;
}

void IMEController::DrawText(const std::u32string& text, int clauseStart, int clauseLength)
{
    if (text.empty() || m_viewWidth <= 0)
        return;
    Platform::GlyphRasterizer& glyphs = Platform::GlyphRasterizer::Get();
    // Measured first (nothing drawn): where the letters fall decides how far
    // the text scrolls.
    const std::vector<int> pens = glyphs.RenderLine(kFaceName, kPixelSize, text, 0, 0).pens;
    const int count = static_cast<int>(text.size());
    const int first = std::clamp(clauseStart, 0, count);
    // With 5 characters, clauseStart 3 and clauseLength 4, first is 3 and last is 5. A length of 0
    // leaves last equal to first, which marks a cursor position.
    const int last = clauseLength > 0 ? std::clamp(first + std::min(clauseLength, count), first, count) : first;
    const int end = pens.back();
    const int pointedFrom = pens[static_cast<size_t>(first)];
    const int pointedTo = pens[static_cast<size_t>(last)];
    // Starts by showing the text's end, then pulls the pointed span into view when it fits. For
    // example, with view 100, end 250 and pens 40..90, a scroll of 150 is clamped to 0..40, giving
    // 40. A span wider than the view has its right end placed at the view's right edge.
    int scroll = std::max(0, end - m_viewWidth);
    if (pointedTo - pointedFrom <= m_viewWidth)
        scroll = std::clamp(scroll, std::max(0, pointedTo - m_viewWidth), pointedFrom);
    else
        scroll = std::max(0, pointedTo - m_viewWidth);

    const int lineWidth = scroll + m_viewWidth;
    const Platform::TextLineImage line = glyphs.RenderLine(kFaceName, kPixelSize, text, lineWidth, kHeight);
    m_drawnWidth = std::clamp(end - scroll, 0, m_viewWidth);
    // A line of unexpected size leaves the picture transparent, though the drawn width and the
    // underline are still set.
    if (line.coverage.size() == static_cast<size_t>(lineWidth) * kHeight) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < m_viewWidth; ++x) {
                const uint8_t coverage = line.coverage[static_cast<size_t>(y) * lineWidth + scroll + x];
                if (coverage != 0)
                    m_pixels[static_cast<size_t>(y) * m_width + x] = (static_cast<uint32_t>(coverage) << 24) | m_textColor;
            }
    }
    // The clause, clipped to the text and the view, underlined one pixel
    // below the text from the pen before its first character to the pen
    // after its last.
    const int row = line.lineHeight;
    if (last <= first || row < 0 || row >= kHeight)
        return;
    const int x0 = std::max(0, pointedFrom - scroll);
    const int x1 = std::min(m_viewWidth, pointedTo - scroll);
    for (int x = x0; x < x1; ++x)
        m_pixels[static_cast<size_t>(row) * m_width + static_cast<size_t>(x)] = kUnderlineColor;
}

void IMEController::CopyToTexture(const Platform::TexturePtr& texture) const
{
    if (texture == nullptr || m_pixels.empty())
        return;
    const Platform::Rect area{0, 0, m_width, kHeight};
    Platform::LockedRect locked;
    if (texture->LockRect(locked, &area) != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("IMEController: lock texture failed.\n");
        return;
    }
    // Row by row at the pitch the lock reports.
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(m_pixels.data() + static_cast<size_t>(y) * m_width, m_width,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits)
                                                + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch)));
    // The failed-lock path returns before this line, since it has nothing to release.
    texture->UnlockRect();
}

} // namespace Utility
