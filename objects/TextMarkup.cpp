#include "objects/TextMarkup.h"

#include <algorithm>
#include <cstdlib>

#include "util/Cp932.h"
#include "util/StringUtility.h"

namespace Objects {
namespace {

size_t CharacterLength(std::string_view text, size_t pos)
{
    size_t next = pos;
    Utility::NextCodepoint(text, next);
    return next > pos ? next - pos : 1;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

size_t MarkupTagScanner::Step(size_t j) const
{
    // One item of a tag from j: a quoted value of at least one character, or
    // any other single character. npos when the quote is empty or unclosed.
    const std::string_view text = m_text;
    if (text[j] != '"')
        return j + 1;
    if (j + 1 >= text.size() || text[j + 1] == '"')
        return std::string_view::npos;
    const size_t close = text.find('"', j + 2);
    return close == std::string_view::npos ? close : close + 1;
}

size_t MarkupTagScanner::MatchAt(size_t i)
{
    const std::string_view text = m_text;
    const size_t n = text.size();
    if (i >= n || text[i] != '<' || i + 1 >= n)
        return std::string_view::npos;
    // The first item after "<" cannot end the tag (a tag holds at least one
    // character), even when it is ">".
    const size_t first = Step(i + 1);
    size_t j = first;
    while (j < n && (m_deadEnd.empty() || !m_deadEnd[j])) {
        if (text[j] == '>')
            return j;
        j = Step(j);
    }
    if (first >= n)
        return std::string_view::npos;
    // Every item boundary this walk passed leads to the same dead end: walk
    // it again to mark them, so no later "<" walks it a third time.
    if (m_deadEnd.empty())
        m_deadEnd.assign(n + 1, false);
    for (size_t k = first; k < n && !m_deadEnd[k]; k = Step(k))
        m_deadEnd[k] = true;
    return std::string_view::npos;
}

std::vector<std::string> TokenizeMarkup(std::string_view text)
{
    std::vector<std::string> tokens;
    MarkupTagScanner scanner(text);
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (const size_t end = scanner.MatchAt(i); end != std::string_view::npos) {
            tokens.emplace_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const size_t len = CharacterLength(text, i);
        tokens.emplace_back(text.substr(i, len));
        i += len;
    }
    return tokens;
}

std::map<std::string, std::string> ParseTagAttributes(std::string_view inside)
{
    std::map<std::string, std::string> attributes;
    size_t space = 0;
    while (space < inside.size() && !IsSpace(inside[space]))
        ++space;
    if (space >= inside.size())
        return attributes;
    for (const auto& [name, value] : FindTagAttributes(inside.substr(space)))
        attributes.emplace(name, value);
    return attributes;
}

std::vector<std::pair<std::string_view, std::string_view>> FindTagAttributes(std::string_view rest)
{
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    const size_t n = rest.size();
    if (n == 0)
        return pairs;

    // nextNonSpace[k]: the first position at or after k that is not white
    // space; nextQuote[k]: the first quotation mark at or after k. Both keep
    // every search linear in the length of the tag.
    std::vector<size_t> nextNonSpace(n + 1, n);
    std::vector<size_t> nextQuote(n + 1, n);
    for (size_t k = n; k-- > 0;) {
        nextNonSpace[k] = IsSpace(rest[k]) ? nextNonSpace[k + 1] : k;
        nextQuote[k] = rest[k] == '"' ? k : nextQuote[k + 1];
    }
    // The value's closing quote when "\s*=\s*\"(.+?)\"" matches at e, else npos.
    auto tailAt = [&](size_t e, size_t& valueStart) -> size_t {
        const size_t eq = nextNonSpace[e];
        if (eq >= n || rest[eq] != '=')
            return std::string_view::npos;
        const size_t open = nextNonSpace[eq + 1];
        if (open >= n || rest[open] != '"' || open + 2 > n)
            return std::string_view::npos;
        const size_t close = nextQuote[open + 2];
        if (close >= n)
            return std::string_view::npos;
        valueStart = open + 1;
        return close;
    };

    size_t s = 0;
    while (s < n) {
        // "\s*(.+?)": leading white space, then the shortest name (at least
        // one character) after which the rest of the pattern matches.
        const size_t nameStart = nextNonSpace[s];
        bool found = false;
        auto take = [&](size_t ns, size_t e) {
            size_t valueStart = 0;
            const size_t close = tailAt(e, valueStart);
            if (close == std::string_view::npos)
                return false;
            pairs.emplace_back(rest.substr(ns, e - ns), rest.substr(valueStart, close - valueStart));
            s = close + 1;
            return true;
        };
        for (size_t e = nameStart + 1; e < n && !found; ++e)
            found = take(nameStart, e);
        // Failing that, the leading white space gives characters back to the
        // name one at a time; only the one new end each step adds can match.
        for (size_t ns = nameStart; ns > s && !found;) {
            --ns;
            found = take(ns, ns + 1);
        }
        if (!found)
            break;
    }
    return pairs;
}

FontSpecParts ParseFontSpec(std::string_view spec)
{
    // Character boundaries, so that a double-byte face name is never cut.
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < spec.size();) {
        starts.push_back(pos);
        pos += CharacterLength(spec, pos);
    }
    auto valueOf = [&](size_t firstChar) {
        const size_t from = starts[firstChar];
        const size_t to = firstChar + 2 < starts.size() ? starts[firstChar + 2] : spec.size();
        return std::atoi(std::string(spec.substr(from, to - from)).c_str());
    };
    FontSpecParts parts;
    const size_t count = starts.size();
    if (count < 2) {
        parts.face = std::string(spec);
        return parts;
    }
    parts.size = valueOf(count - 2);
    parts.face = std::string(spec.substr(0, starts[count - 2]));
    if (parts.size == 0 && count >= 4) {
        parts.size = valueOf(count - 4);
        parts.face = std::string(spec.substr(0, starts[count - 4]));
    }
    return parts;
}

std::string MakeFontSpec(std::string_view face, int size)
{
    return Utility::AppendTwoDigits(face, std::clamp(size, 1, 99));
}

std::string EscapeMarkupLetter(std::string_view letter)
{
    return letter == "<" ? std::string("<lt>") : std::string(letter);
}

std::string MarkupLetter(std::string_view token)
{
    return token == "lt" ? std::string("<") : std::string(token);
}

std::vector<std::string> SplitCharacters(std::string_view text)
{
    std::vector<std::string> out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t len = CharacterLength(text, pos);
        out.emplace_back(text.substr(pos, len));
        pos += len;
    }
    return out;
}

} // namespace Objects
