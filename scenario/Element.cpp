#include "scenario/Element.h"

#include <algorithm>

namespace Scenario {
namespace {

const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

// std::string compares its characters as unsigned bytes, which is UTF-8 byte
// order.
auto LowerBound(const std::vector<Element::Attribute>& attributes, std::string_view name)
{
    return std::lower_bound(attributes.begin(), attributes.end(), name,
                            [](const Element::Attribute& a, std::string_view n) { return std::string_view(a.first) < n; });
}

} // namespace

void Element::AddAttribute(std::string_view name, std::string_view value)
{
    const auto at = LowerBound(m_attributes, name);
    if (at != m_attributes.end() && at->first == name)
        return;
    m_attributes.emplace(at, std::string(name), std::string(value));
}

const std::string& Element::GetAttribute(std::string_view name) const
{
    const auto at = LowerBound(m_attributes, name);
    return at != m_attributes.end() && at->first == name ? at->second : EmptyText();
}

bool Element::HasAttribute(std::string_view name) const
{
    const auto at = LowerBound(m_attributes, name);
    return at != m_attributes.end() && at->first == name;
}

std::string Element::SerializeAttributes() const
{
    std::string text;
    for (const auto& [name, value] : m_attributes) {
        text += '[';
        text += name;
        text += '=';
        text += value;
        text += "],";
    }
    return text;
}

void Element::DeserializeAttributes(std::string_view text)
{
    for (const auto& [name, value] : FindStoredAttributes(text))
        AddAttribute(name, value);
}

std::vector<std::pair<std::string_view, std::string_view>> FindStoredAttributes(std::string_view text)
{
    // "[", a name up to the first "=" at least one character on, a value up
    // to the first "]," at least one character after that. Every character,
    // brackets and line feeds included, may stand in a name or a value, so
    // the earliest "[" decides: when it finds no "=" or no "]," behind it,
    // no later "[" can, and the search ends.
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    size_t from = 0;
    while (from < text.size()) {
        const size_t open = text.find('[', from);
        if (open == std::string_view::npos)
            break;
        const size_t equals = text.find('=', open + 2);
        if (equals == std::string_view::npos)
            break;
        const size_t close = text.find("],", equals + 2);
        if (close == std::string_view::npos)
            break;
        pairs.emplace_back(text.substr(open + 1, equals - open - 1), text.substr(equals + 1, close - equals - 1));
        from = close + 2;
    }
    return pairs;
}

} // namespace Scenario
