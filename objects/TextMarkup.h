#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Objects {

// Cuts text into the units a text shows: one character each, or the inside
// of a tag ("br" for "<br>"). A tag runs from "<" to the first ">" that is not
// inside a double-quoted value and holds at least one character; a "<" with
// no such end, or a quote that never closes, is an ordinary character. A
// scanner, not a regular expression, so a 100,000-character line neither
// recurses nor goes quadratic.
std::vector<std::string> TokenizeMarkup(std::string_view text);

// The tag rule of TokenizeMarkup asked one "<" at a time, for readers that
// walk a text themselves (the scenario's element parser). Positions from
// which an earlier question ran off the end without a closing ">" are
// remembered, so asking at every "<" of one text stays linear in its length.
class MarkupTagScanner {
public:
    explicit MarkupTagScanner(std::string_view text) : m_text(text) {}
    // When a tag starts at `pos`, the position of its closing ">"; npos when
    // the character there is no "<" or no tag starts there.
    size_t MatchAt(size_t pos);

private:
    size_t Step(size_t pos) const;

    std::string_view m_text;
    std::vector<bool> m_deadEnd;
};

// The attributes of a tag's inside, e.g. "ruby value=\"かんじ\"": after the tag
// name (up to the first white space) every name = "value" pair, white space
// allowed around "=", the name the shortest run before it and the value the
// shortest run of at least one character up to the next quotation mark. A
// name given twice keeps its first value.
std::map<std::string, std::string> ParseTagAttributes(std::string_view tagInside);

// The name = "value" pairs of an attribute text (what follows a tag's name),
// in the order they stand, as views into the text: each search starts where
// the previous pair ended, the name is the shortest run (white space in front
// of it skipped when the rest still matches) and the value at least one
// character up to the next quotation mark. Repeated names are all returned.
std::vector<std::pair<std::string_view, std::string_view>> FindTagAttributes(std::string_view attributeText);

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

// A letter as it is written into a page's markup text, and back: a "<" of
// the page is the tag "<lt>", so that it never reads as the start of a tag
// (a backlog record read again would lose everything up to the next ">").
// Every other letter stands as itself, and so does every other token.
std::string EscapeMarkupLetter(std::string_view letter);
std::string MarkupLetter(std::string_view token);

// The characters of a text, one string each (a broken byte stands alone).
std::vector<std::string> SplitCharacters(std::string_view text);

} // namespace Objects
