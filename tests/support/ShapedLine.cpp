/*
 * Shapes a run of code points with HarfBuzz over a FreeType face found through the font catalog,
 * giving reference pen positions in pixels. The face is resolved with bold requested, opened at
 * the em size and shaped with ligature features turned off. Pens are kept only when every code
 * point became a glyph of its own, in order. Any failure on the way returns the line with no pens.
 */
#include "tests/support/ShapedLine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb-ft.h>
#include <hb.h>

#include "platform/FontCatalog.h"

namespace Testing {

ShapedLine ShapeLine(const std::string& face, int emPixels, const std::u32string& run)
{
    ShapedLine line;
    const Platform::FaceLocation where = Platform::FontCatalog::Get().Resolve(face, true);
    if (!where.valid)
        return line;
    // Set before FreeType opens the file, so this flag holds even when opening or shaping fails
    // later.
    line.boldDesign = !where.needsEmbolden;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return line;
    FT_Face font = nullptr;
    if (FT_New_Face(library, where.file.c_str(), where.index, &font) == 0
        && FT_Set_Pixel_Sizes(font, 0, static_cast<FT_UInt>(emPixels)) == 0) {
        hb_font_t* shaper = hb_ft_font_create_referenced(font);
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(run.data()), static_cast<int>(run.size()), 0,
                            static_cast<int>(run.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_feature_t separate[2];
        hb_feature_from_string("-liga", -1, &separate[0]);
        hb_feature_from_string("-clig", -1, &separate[1]);
        hb_shape(shaper, buffer, separate, 2);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        // One glyph per code point, each glyph's cluster equal to its index: a three-letter run
        // must give clusters 0, 1, 2. A merged or reordered glyph leaves pens empty.
        bool separateGlyphs = count == run.size();
        for (unsigned i = 0; separateGlyphs && i < count; ++i)
            separateGlyphs = infos[i].cluster == i;
        if (separateGlyphs) {
            double pen = 0.0;
            for (unsigned i = 0; i < count; ++i) {
                line.pens.push_back(pen);
                // HarfBuzz advances here are in 26.6 fixed point, so an advance of 640 moves the
                // pen 10 pixels.
                pen += positions[i].x_advance / 64.0;
            }
            line.pens.push_back(pen);
        }
        hb_buffer_destroy(buffer);
        hb_font_destroy(shaper);
    }
    if (font != nullptr)
        FT_Done_Face(font);
    FT_Done_FreeType(library);
    return line;
}

} // namespace Testing
