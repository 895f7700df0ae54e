#pragma once

#include <string>

#include "screens/SaveLoadUVData.h"

namespace Objects {
class LayoutObject;
}

namespace Scenes {

// Shows the piece of the child's texture at a position: the child must be a
// picture with a board; a null position or another kind of child changes
// nothing.
void ShowGlyph(Objects::LayoutObject& layout, const std::string& child, const SaveLoadUVData::Position* position);

// The character of a text as a row of a digit list: '0' to '9' give their
// row when the list holds it, anything else null.
const SaveLoadUVData::Position* DigitGlyph(const SaveLoadUVData& list, char c);

// Shows a number's digits ("%03d") on three pictures.
void ShowNumber(Objects::LayoutObject& layout, const char* const (&children)[3], const SaveLoadUVData& list,
                int number);

// Shows twelve date digits on the date pictures, in order, or the blank
// position on each when the text is empty.
void ShowDate(Objects::LayoutObject& layout, const char* const (&children)[12], const SaveGlyphs& glyphs,
              const std::string& digits);

// Sets a picture's mark: visible at alpha 255, or hidden at alpha 0.
void ShowMark(Objects::LayoutObject& layout, const std::string& child, bool shown);

} // namespace Scenes
