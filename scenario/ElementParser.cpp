/*
 * Splits a script line into elements in one scan: a tag the markup scanner accepts becomes one tag
 * element, a speaker mark turns the rest of the line into a name, and every other character
 * becomes a letter. The static helpers share the same scanner and whole-character stepping.
 */
#include "scenario/ElementParser.h"

#include "objects/TextMarkup.h"
#include "util/Cp932.h"

namespace Scenario {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where NextCodepoint does not advance, one byte is taken, so every loop over characters always
// makes progress.
size_t CharacterEnd(std::string_view text, size_t pos)
{
    size_t next = pos;
    Utility::NextCodepoint(text, next);
    return next > pos ? next : pos + 1;
}

std::unique_ptr<Element> MakeValueElement(const char* name, std::string_view value, std::int32_t line)
{
    auto element = std::make_unique<Element>(name);
    element->AddAttribute("value", value);
    element->SetLine(line);
    return element;
}

// Compares against each whole character of the set, so a multi-byte set never matches part of a
// character.
bool IsOneOf(std::string_view character, std::string_view characters)
{
    for (size_t pos = 0; pos < characters.size();) {
        const size_t next = CharacterEnd(characters, pos);
        if (characters.substr(pos, next - pos) == character)
            return true;
        pos = next;
    }
    return false;
}

} // namespace

void ElementParser::ParseLine(std::string_view text, std::int32_t line, ElementCollector& out) const
{
    // Blanks are ASCII, never part of a multi-byte character, so trimming
    // byte by byte is safe here.
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    if (text.empty())
        return;

    Objects::MarkupTagScanner tags(text);
    bool hasLetters = false;
    size_t pos = 0;
    while (pos < text.size()) {
        // A "<" that the scanner does not accept as a tag falls through and is shown as a letter.
        if (text[pos] == '<') {
            if (const size_t end = tags.MatchAt(pos); end != std::string_view::npos) {
                auto tag = ParseTag(text.substr(pos + 1, end - pos - 1));
                tag->SetLine(line);
                out.PushBack(std::move(tag));
                pos = end + 1;
                continue;
            }
        }
        const size_t next = CharacterEnd(text, pos);
        const std::string_view character = text.substr(pos, next - pos);
        // For "ab＠Tom" this yields letters "a" and "b", the name "Tom" and then the closing "\n"
        // letter; "＠Tom" alone yields only the name.
        if (character == SpeakerMark) {
            out.PushBack(MakeValueElement("name", text.substr(next), line));
            break;
        }
        out.PushBack(MakeValueElement("letter", character, line));
        hasLetters = true;
        pos = next;
    }
    if (hasLetters)
        out.PushBack(MakeValueElement("letter", "\n", line));
}

bool ElementParser::MatchTag(std::string_view text, size_t& position, std::string& tagText)
{
    Objects::MarkupTagScanner tags(text);
    const size_t end = tags.MatchAt(position);
    if (end == std::string_view::npos)
        return false;
    tagText.assign(text.substr(position + 1, end - position - 1));
    position = end + 1;
    return true;
}

std::unique_ptr<Element> ElementParser::ParseTag(std::string_view tagText)
{
    // For "  wait time=3" the name is "wait" and the attributes are searched for in "time=3"; an
    // inside made only of blanks gives an empty name.
    size_t start = 0;
    while (start < tagText.size() && IsBlank(tagText[start]))
        ++start;
    size_t end = start;
    while (end < tagText.size() && !IsBlank(tagText[end]))
        ++end;
    auto element = std::make_unique<Element>(std::string(tagText.substr(start, end - start)));
    if (end < tagText.size()) {
        for (const auto& [name, value] : Objects::FindTagAttributes(tagText.substr(end + 1)))
            element->AddAttribute(name, value);
    }
    return element;
}

std::unique_ptr<Element> ElementParser::MakeLetter(std::string_view character)
{
    return MakeValueElement("letter", character, 0);
}

std::unique_ptr<Element> ElementParser::MakeName(std::string_view text)
{
    return MakeValueElement("name", text, 0);
}

void ElementParser::TrimRight(std::string& text, std::string_view characters)
{
    const std::string_view view(text);
    // `keep` ends after the last character outside the set: "ab  " trimmed of " " keeps 2 bytes,
    // and a text made only of the set becomes empty.
    size_t keep = 0;
    for (size_t pos = 0; pos < view.size();) {
        const size_t next = CharacterEnd(view, pos);
        if (!IsOneOf(view.substr(pos, next - pos), characters))
            keep = next;
        pos = next;
    }
    text.resize(keep);
}

void ElementParser::CutComment(std::string& text)
{
    // "/" is ASCII and never inside a UTF-8 multi-byte character.
    if (const size_t at = text.find("//"); at != std::string::npos)
        text.resize(at);
}

} // namespace Scenario
