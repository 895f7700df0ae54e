#pragma once

// The markup and script rules as the regular expressions state them, run by
// Boost.Regex in Perl syntax with default flags. The scanners are compared
// against these on short inputs, where backtracking costs nothing.

#include <boost/regex.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "util/Cp932.h"

namespace Testing {

using RegexPairs = std::vector<std::pair<std::string, std::string>>;

// The length of the tag match at the start of `rest`, or 0. The tag is
// anchored with "\A": Boost's "^" also matches after a line break, which
// would let a "<" take a tag from a later line.
inline size_t ReferenceTagLength(const std::string& rest)
{
    static const boost::regex tag("\\A<(\"[^\"]+\"|[^\"])+?>");
    boost::smatch m;
    if (rest.empty() || rest[0] != '<' || !boost::regex_search(rest, m, tag))
        return 0;
    return static_cast<size_t>(m.length(0));
}

// Every match of `expression` in `text`, each search from the end of the
// previous whole match, as (group 1, group 2).
inline RegexPairs ReferenceMatches(const std::string& text, const boost::regex& expression)
{
    RegexPairs out;
    auto it = text.cbegin();
    boost::smatch m;
    while (it != text.cend() && boost::regex_search(it, text.cend(), m, expression)) {
        out.emplace_back(m.str(1), m.str(2));
        it = m[0].second;
    }
    return out;
}

inline RegexPairs ReferenceAttributePairs(const std::string& attributeText)
{
    static const boost::regex attr("\\s*(.+?)\\s*=\\s*\\\"(.+?)\\\"");
    return ReferenceMatches(attributeText, attr);
}

inline RegexPairs ReferenceStoredAttributes(const std::string& text)
{
    static const boost::regex codec("\\[(.+?)=(.+?)\\],");
    return ReferenceMatches(text, codec);
}

// Letters and tag insides of a text, tags matched at each "<"; a character
// outside a tag is one character as the engine decodes it.
inline std::vector<std::string> ReferenceTokenize(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        if (const size_t length = ReferenceTagLength(text.substr(i)); length > 0) {
            out.push_back(text.substr(i + 1, length - 2));
            i += length;
            continue;
        }
        size_t next = i;
        Utility::NextCodepoint(text, next);
        const size_t len = next > i ? next - i : 1;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

// A tag's attributes: after the name (up to the first white space), the
// pairs of the attribute search, the first of a name kept.
inline std::map<std::string, std::string> ReferenceAttributes(const std::string& inside)
{
    std::map<std::string, std::string> out;
    const size_t space = inside.find_first_of(" \t\n\r\f\v");
    if (space == std::string::npos)
        return out;
    for (auto& [name, value] : ReferenceAttributePairs(inside.substr(space)))
        out.emplace(name, value);
    return out;
}

} // namespace Testing
