#pragma once

#include <cstdint>
#include <string>

namespace Scenario {

// Finds where a transfer of control lands: the first tag of a name from a
// line of a script on, the script read on its own (the playing one is not
// touched). Lines are counted and split exactly as the parser counts and
// splits them, so a found line is the line the parser gives that number.
// No nesting is known: the first match wins.
class BlockSearcher {
public:
    BlockSearcher() = default;
    virtual ~BlockSearcher() = default;

    // Searches "<scenario folder>/<fileName>.qv" from `startLine` for the
    // first element named `tagName` (for "block": the one whose "name" is
    // `blockName`). 1 when found, with `line` the index of the line after it
    // and `position` that line's byte offset; 0 when not, with `line` the
    // number of lines in the file. A file that does not open (or an empty
    // name) gives 0 and leaves both outputs untouched.
    int Find(const std::string& fileName, const std::string& blockName, std::uint64_t& position,
             std::uint32_t& line, const std::string& tagName, std::uint32_t startLine = 0) const;
};

} // namespace Scenario
