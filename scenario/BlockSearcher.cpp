#include "scenario/BlockSearcher.h"

#include <exception>

#include "data/StdioFileMediator.h"
#include "scenario/ElementCollector.h"
#include "scenario/ElementParser.h"
#include "scenario/ScenarioParser.h"
#include "util/Cp932.h"

namespace Scenario {

namespace {

bool Matches(const Element& element, const std::string& tagName, const std::string& blockName)
{
    if (element.GetName() != tagName)
        return false;
    return tagName != "block" || element.GetAttribute("name") == blockName;
}

} // namespace

int BlockSearcher::Find(const std::string& fileName, const std::string& blockName, std::uint64_t& position,
                        std::uint32_t& line, const std::string& tagName, std::uint32_t startLine) const
{
    IO::StdioFileMediator source;
    if (!ScenarioParser::OpenScriptFile(fileName, source))
        return 0;
    position = 0;
    line = 0;
    const ElementParser parser;
    std::string text;
    // Lines before the start are only counted, never decoded.
    while (line < startLine && source.ReadString(text)) {
        ++line;
        position = source.GetPosition();
    }
    if (line < startLine)
        return 0;
    // Only a line whose bytes hold the tag's name can hold the tag: a name
    // decodes from exactly its own bytes, so any other line is only counted
    // (a line that holds them by chance inside double-byte characters is
    // decoded and parsed like a match). This keeps a search deep into a long
    // script cheap.
    const std::string rawName = Utility::Utf8ToCp932(tagName);
    std::string raw;
    while (source.ReadString(raw)) {
        position = source.GetPosition();
        if (raw.find(rawName) == std::string::npos) {
            ++line;
            continue;
        }
        text = Utility::Cp932ToUtf8(raw);
        ElementParser::CutComment(text);
        ElementCollector elements;
        bool found = false;
        try {
            parser.ParseLine(text, static_cast<std::int32_t>(line), elements);
        } catch (const std::exception&) {
            // The parser drops such a line too; nothing on it can be a target.
        }
        while (std::unique_ptr<Element> element = elements.PopFront())
            found = found || Matches(*element, tagName, blockName);
        ++line;
        if (found)
            return 1;
    }
    return 0;
}

} // namespace Scenario
