/*
 * Puts digit glyphs and marks on a layout's children by moving each child's texture board to a
 * texture position taken from a glyph list. DigitGlyph turns one character into a position, and
 * ShowNumber and ShowDate pass it one character per picture. When the position is null, ShowGlyph
 * leaves that picture as it was.
 */
#include "screens/SaveGlyphDisplay.h"

#include <cstdio>

#include "graphics/TextureBoard.h"
#include "objects/BoardObject.h"
#include "objects/LayoutObject.h"

namespace Scenes {

void ShowGlyph(Objects::LayoutObject& layout, const std::string& child, const SaveLoadUVData::Position* position)
{
    auto* picture = dynamic_cast<Objects::BoardObject*>(layout.FindChild(child));
    if (picture == nullptr || position == nullptr || picture->GetBoard() == nullptr)
        return;
    picture->GetBoard()->SetSourcePosition(position->u, position->v);
}

const SaveLoadUVData::Position* DigitGlyph(const SaveLoadUVData& list, char c)
{
    if (c < '0' || c > '9')
        return nullptr;
    return list.At(c - '0');
}

void ShowNumber(Objects::LayoutObject& layout, const char* const (&children)[3], const SaveLoadUVData& list,
                int number)
{
    char text[16];
    // The number is zero-padded to three characters: 42 gives "042", so the three pictures show 0,
    // 4 and 2.
    std::snprintf(text, sizeof text, "%03d", number);
    for (int i = 0; i < 3; ++i)
        ShowGlyph(layout, children[i], DigitGlyph(list, text[i]));
}

void ShowDate(Objects::LayoutObject& layout, const char* const (&children)[12], const SaveGlyphs& glyphs,
              const std::string& digits)
{
    for (std::size_t i = 0; i < 12; ++i) {
        // Any length other than twelve, not only an empty text, puts the blank position on all
        // twelve pictures.
        if (digits.size() == 12)
            ShowGlyph(layout, children[i], DigitGlyph(glyphs.dates, digits[i]));
        else
            ShowGlyph(layout, children[i], &glyphs.blank);
    }
}

void ShowMark(Objects::LayoutObject& layout, const std::string& child, bool shown)
{
    Objects::Object* mark = layout.FindChild(child);
    if (mark == nullptr)
        return;
    mark->visible = shown ? 1 : 0;
    mark->alpha = shown ? 255 : 0;
}

} // namespace Scenes
