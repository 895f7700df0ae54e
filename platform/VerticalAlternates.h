#pragma once

#include <memory>
#include <unordered_map>

namespace Platform {

// The glyphs a font draws for letters set top to bottom: its own OpenType
// vertical alternates (the long-vowel mark and wave dashes stood upright,
// punctuation moved to the upper right, brackets turned), found by shaping
// the letter in vertical direction with "vrt2" where the font has it and
// "vert" otherwise. Not thread-safe: it belongs to one font of one
// rasterizer, whose lock guards it.
class VerticalAlternates {
public:
    // ftFace: the FT_Face the glyphs are loaded from; it is referenced, not
    // taken, and must outlive nothing here.
    explicit VerticalAlternates(void* ftFace);
    ~VerticalAlternates();
    VerticalAlternates(const VerticalAlternates&) = delete;
    VerticalAlternates& operator=(const VerticalAlternates&) = delete;

    // True when the font carries "vert" or "vrt2"; without either, the caller
    // falls back to Unicode's vertical presentation forms.
    bool Available() const { return m_hasVert || m_hasVrt2; }

    // The glyph drawn for the letter in vertical text: the font's alternate,
    // or nominal when it has none for this letter.
    unsigned GlyphFor(char32_t c, unsigned nominal);

private:
    struct Font;
    std::unique_ptr<Font> m_font;
    bool m_hasVert = false;
    bool m_hasVrt2 = false;
    std::unordered_map<char32_t, unsigned> m_glyphs;
};

} // namespace Platform
