#include "platform/VerticalAlternates.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

namespace Platform {
namespace {

bool HasSubstitutionFeature(hb_face_t* face, hb_tag_t wanted)
{
    // A CJK font lists hundreds of feature records; read them in pages.
    unsigned offset = 0;
    for (;;) {
        hb_tag_t tags[64];
        unsigned count = 64;
        const unsigned total = hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GSUB, offset, &count, tags);
        for (unsigned i = 0; i < count; ++i)
            if (tags[i] == wanted)
                return true;
        offset += count;
        if (count == 0 || offset >= total)
            return false;
    }
}

} // namespace

struct VerticalAlternates::Font {
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    hb_language_t japanese = nullptr;
    ~Font()
    {
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
    }
};

VerticalAlternates::VerticalAlternates(void* ftFace) : m_font(std::make_unique<Font>())
{
    if (ftFace == nullptr)
        return;
    hb_face_t* face = hb_ft_face_create_referenced(static_cast<FT_Face>(ftFace));
    m_hasVert = HasSubstitutionFeature(face, HB_TAG('v', 'e', 'r', 't'));
    m_hasVrt2 = HasSubstitutionFeature(face, HB_TAG('v', 'r', 't', '2'));
    // Only glyph substitution is asked for; HarfBuzz's own OpenType functions
    // read the tables without touching the FreeType face's size.
    m_font->font = hb_font_create(face);
    hb_face_destroy(face);
    m_font->buffer = hb_buffer_create();
    m_font->japanese = hb_language_from_string("ja", -1);
}

VerticalAlternates::~VerticalAlternates() = default;

unsigned VerticalAlternates::GlyphFor(char32_t c, unsigned nominal)
{
    if (!Available() || nominal == 0)
        return nominal;
    if (auto it = m_glyphs.find(c); it != m_glyphs.end())
        return it->second;
    hb_buffer_t* buffer = m_font->buffer;
    hb_buffer_reset(buffer);
    const uint32_t codepoint = c;
    hb_buffer_add_utf32(buffer, &codepoint, 1, 0, 1);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_set_language(buffer, m_font->japanese);
    // Vertical shaping turns "vert" on by itself. "vrt2" is its superset
    // (it also turns proportional letters such as the em dash), and the two
    // are not meant to run together.
    hb_feature_t features[2];
    unsigned featureCount = 0;
    if (m_hasVrt2) {
        hb_feature_from_string("vrt2", -1, &features[featureCount++]);
        hb_feature_from_string("-vert", -1, &features[featureCount++]);
    }
    hb_shape(m_font->font, buffer, features, featureCount);
    unsigned length = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &length);
    // One letter in, one glyph out; anything else (a ligature or a
    // decomposition) is not a vertical form, and the letter stays as it is.
    const unsigned glyph = (length == 1 && info[0].codepoint != 0) ? info[0].codepoint : nominal;
    if (m_glyphs.size() < 4096)
        m_glyphs.emplace(c, glyph);
    return glyph;
}

} // namespace Platform
