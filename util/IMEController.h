#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RasterTexture.h"

namespace Utility {

// Shows the input method's composition inside the game picture instead of
// in the input method's own window over it: the composition is drawn into a
// small picture of our own, the clause being converted underlined in red,
// and copied into a texture that the text entry shows as a board. It also
// keeps the last composition drawn.
//
// The picture is 64 rows of straight-alpha pixels, as wide as the room its
// owner has for the composition (256 until it says): transparent where nothing
// is drawn, the text's colour with its glyph coverage as alpha, so that
// antialiased edges blend over whatever lies beneath (a colour-key test would
// leave fringes of the key colour around every letter).
class IMEController {
public:
    // The picture's width until the owner sets its own.
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 64;
    // One fixed Japanese face at a fixed size: the composition is the input
    // method's, not the game's text, and must read the same on every screen.
    static constexpr const char* kFaceName = "Noto Sans CJK JP";
    static constexpr int kPixelSize = 20;
    static constexpr uint32_t kUnderlineColor = 0xFFFF0000u;

    IMEController();
    virtual ~IMEController();
    IMEController(const IMEController&) = delete;
    IMEController& operator=(const IMEController&) = delete;

    // Starts text input for the main window and makes the picture (cleared).
    // Opening an open controller does nothing.
    void Open();
    // Releases the picture and stops text input again (unless another field
    // still has it open). Also run by the destructor.
    void Close();
    bool IsOpen() const { return m_open; }

    // The picture's width (at least 1): the widest room its owner will ever
    // offer, so that a view as wide as that room is never cut short. Clears
    // the picture of an open controller; the view becomes the whole width.
    void SetWidth(int width);
    int GetWidth() const { return m_width; }

    // How far from the picture's left edge the text may reach (0..the
    // picture's width; all of it at first), taken at the next redraw. A
    // wider text is drawn scrolled: the part the input method points at (the
    // clause being converted, or its cursor when no clause is) stays in
    // view, the end when that part allows, and the text is cut off at the
    // left edge.
    void SetViewWidth(int width) { m_viewWidth = width < 0 ? 0 : (width > m_width ? m_width : width); }

    // The colour of the composition's letters (RGB; drawn opaque).
    void SetTextColor(uint32_t rgb) { m_textColor = rgb & 0x00FFFFFFu; }
    uint32_t GetTextColor() const { return m_textColor; }

    // Redraws the picture. A non-empty composition (UTF-8) is drawn at the
    // top left; the clause being converted (in characters; none when its
    // length is 0 or less, clipped to the text) gets a one-pixel red line at
    // the text's height, and the composition becomes the last composition.
    // An empty composition draws `result` instead and keeps the last one.
    // Does nothing while closed.
    void UpdateComposition(const std::string& composition, int clauseStart, int clauseLength,
                           const std::string& result = {});
    // Copies the picture into the texture's top-left corner, row by row. A
    // texture that cannot be locked there (too small, busy) is left as it was.
    void CopyToTexture(const Platform::TexturePtr& texture) const;

    // How far the text last drawn reaches: the pen after its last letter,
    // in pixels from the picture's left edge (at most the view width; 0 when
    // nothing is drawn). The text entry stands its caret after it.
    int GetDrawnWidth() const { return m_drawnWidth; }

    const std::string& GetLastComposition() const { return m_lastComposition; }
    void ClearLastComposition() { m_lastComposition.clear(); }
    // The picture, 0xAARRGGBB row by row (empty while closed).
    const std::vector<uint32_t>& GetPixels() const { return m_pixels; }

private:
    void DrawText(const std::u32string& text, int clauseStart, int clauseLength);

    bool m_open = false;
    std::vector<uint32_t> m_pixels;
    uint32_t m_textColor = 0;
    int m_drawnWidth = 0;
    int m_width = kWidth;
    int m_viewWidth = kWidth;
    std::string m_lastComposition;
};

} // namespace Utility
