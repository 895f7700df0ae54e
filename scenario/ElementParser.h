#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scenario/Element.h"
#include "scenario/ElementCollector.h"

namespace Scenario {

// Turns one script line (UTF-8, comment already cut and player names already
// replaced) into tag, letter and speaker elements. Holds no data: every
// operation depends only on its arguments.
class ElementParser {
public:
    // A line whose scan reaches this mark is a speaker line from there on.
    static constexpr std::string_view SpeakerMark = "\xEF\xBC\xA0"; // "＠"

    ElementParser() = default;
    virtual ~ElementParser() = default;

    // Appends the line's elements in order, each carrying `line` as its
    // script line: blanks trimmed at both ends; tags; one letter per
    // character; at a speaker mark the rest of the line as one "name"; and a
    // closing "\n" letter when the line made any letter.
    void ParseLine(std::string_view text, std::int32_t line, ElementCollector& out) const;

    // The tag starting at `position`: true with its inside in `tagText` and
    // the position moved past its ">", false with both untouched.
    static bool MatchTag(std::string_view text, size_t& position, std::string& tagText);
    // A tag element from a tag's inside: the first word (after leading
    // blanks) is the name, the attributes are searched for in the text after
    // that word and the one blank ending it.
    static std::unique_ptr<Element> ParseTag(std::string_view tagText);
    static std::unique_ptr<Element> MakeLetter(std::string_view character);
    static std::unique_ptr<Element> MakeName(std::string_view text);
    // Cuts the trailing run of the given characters, stepping whole
    // characters so that part of a multi-byte character is never taken.
    static void TrimRight(std::string& text, std::string_view characters);

    // A line's comment: everything from the first "//" on goes, inside
    // quoted values too. Done before anything else reads the line.
    static void CutComment(std::string& text);
};

} // namespace Scenario
