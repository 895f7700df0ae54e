#include "util/IMEController.h"

#include <algorithm>

#include "debug/DebugManager.h"
#include "platform/GlyphRasterizer.h"
#include "platform/TextInput.h"
#include "util/Cp932.h"

namespace Utility {
namespace {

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
    m_pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0u);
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
    if (text.empty())
        return;
    const Platform::TextLineImage line =
        Platform::GlyphRasterizer::Get().RenderLine(kFaceName, kPixelSize, text, kWidth, kHeight);
    if (!line.pens.empty())
        m_drawnWidth = std::clamp(line.pens.back(), 0, kWidth);
    if (line.coverage.size() == m_pixels.size()) {
        for (size_t i = 0; i < m_pixels.size(); ++i)
            if (line.coverage[i] != 0)
                m_pixels[i] = (static_cast<uint32_t>(line.coverage[i]) << 24) | m_textColor;
    }
    // The clause, clipped to the text, underlined one pixel below the text
    // from the pen before its first character to the pen after its last.
    const int count = static_cast<int>(text.size());
    const int first = std::clamp(clauseStart, 0, count);
    const int last = clauseLength > 0 ? std::clamp(first + std::min(clauseLength, count), first, count) : first;
    const int row = line.lineHeight;
    if (last <= first || row < 0 || row >= kHeight)
        return;
    const int x0 = std::max(0, line.pens[static_cast<size_t>(first)]);
    const int x1 = std::min(kWidth, line.pens[static_cast<size_t>(last)]);
    for (int x = x0; x < x1; ++x)
        m_pixels[static_cast<size_t>(row) * kWidth + static_cast<size_t>(x)] = kUnderlineColor;
}

void IMEController::CopyToTexture(const Platform::TexturePtr& texture) const
{
    if (texture == nullptr || m_pixels.empty())
        return;
    const Platform::Rect area{0, 0, kWidth, kHeight};
    Platform::LockedRect locked;
    if (texture->LockRect(locked, &area) != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("IMEController: lock texture failed.\n");
        return;
    }
    // Row by row at the pitch the lock reports.
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(m_pixels.data() + static_cast<size_t>(y) * kWidth, kWidth,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits)
                                                + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch)));
    texture->UnlockRect();
}

} // namespace Utility
