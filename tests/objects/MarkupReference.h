#pragma once

#include <boost/regex.hpp>

#include <map>
#include <string>
#include <vector>

#include "util/Cp932.h"

namespace Testing {

// The markup rules as the regular expressions state them, for comparing the
// scanners against on short inputs (where backtracking costs nothing). A
// character outside a tag is one character as the engine decodes it. The tag
// is anchored with "\A": Boost's "^" also matches after a line break, which
// would let a "<" take a tag from a later line.
inline std::vector<std::string> ReferenceTokenize(const std::string& text)
{
    static const boost::regex tag("\\A<(\"[^\"]+\"|[^\"])+?>");
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        boost::smatch m;
        const std::string rest = text.substr(i);
        if (text[i] == '<' && boost::regex_search(rest, m, tag)) {
            out.push_back(m.str(0).substr(1, m.length(0) - 2));
            i += static_cast<size_t>(m.length(0));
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

inline std::map<std::string, std::string> ReferenceAttributes(const std::string& inside)
{
    static const boost::regex attr("\\s*(.+?)\\s*=\\s*\\\"(.+?)\\\"");
    std::map<std::string, std::string> out;
    const size_t space = inside.find_first_of(" \t\n\r\f\v");
    if (space == std::string::npos)
        return out;
    const std::string rest = inside.substr(space);
    auto it = rest.cbegin();
    boost::smatch m;
    while (boost::regex_search(it, rest.cend(), m, attr)) {
        out.emplace(m.str(1), m.str(2));
        it = m[0].second;
    }
    return out;
}

} // namespace Testing
