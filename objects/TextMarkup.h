#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Objects {

// Cuts text into the units a text shows: one character each, or the inside
// of a tag ("br" for "<br>"). A tag runs from "<" to the first ">" that is not
// inside a double-quoted value and holds at least one character; a "<" with
// no such end, or a quote that never closes, is an ordinary character. A
// scanner, not a regular expression, so a 100,000-character line neither
// recurses nor goes quadratic.
std::vector<std::string> TokenizeMarkup(std::string_view text);

// The attributes of a tag's inside, e.g. "ruby value=\"かんじ\"": after the tag
// name (up to the first white space) every name = "value" pair, white space
// allowed around "=", the name the shortest run before it and the value the
// shortest run of at least one character up to the next quotation mark. A
// name given twice keeps its first value.
std::map<std::string, std::string> ParseTagAttributes(std::string_view tagInside);

// A text style's font string: the face name followed by the size in
// decimal ("メイリオ22"). The size is the value of the last two characters,
// or, when they do not make a non-zero number, of the two before them; the
// face is what stands before the digits used.
struct FontSpecParts {
    std::string face;
    int size = 0;
};
FontSpecParts ParseFontSpec(std::string_view spec);

// The font string of a face at a size, the one way every owner builds one:
// the size always in two digits ("メイリオ09"), so that the reading above
// gives back the face and the size; a one-digit size would be read with the
// face's last character ("メイリオ9": face "メ", no size). Sizes outside
// 1..99 cannot be written so and are held to that range.
std::string MakeFontSpec(std::string_view face, int size);

// The characters of a text, one string each (a broken byte stands alone).
std::vector<std::string> SplitCharacters(std::string_view text);

} // namespace Objects
