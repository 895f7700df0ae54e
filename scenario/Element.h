#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Scenario {

// One unit of a parsed script line: a tag with its attributes, one shown
// character ("letter") or a speaker line ("name"). Every shown character is an
// element, so an element is kept small: its attributes are a vector sorted by
// name (UTF-8 byte order) rather than a map.
class Element {
public:
    using Attribute = std::pair<std::string, std::string>;

    Element() = default;
    explicit Element(std::string name) : m_name(std::move(name)) {}
    virtual ~Element() = default;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // The 0-based index of the script line the element was made from.
    std::int32_t GetLine() const { return m_line; }
    void SetLine(std::int32_t line) { m_line = line; }

    // Inserts the pair unless the name is already present: the first value of
    // a name is the one that counts.
    void AddAttribute(std::string_view name, std::string_view value);
    // The value, or an empty text when the attribute is absent.
    const std::string& GetAttribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const;
    // Every attribute in name order.
    const std::vector<Attribute>& GetAttributes() const { return m_attributes; }

    // The stored form of the attributes, as the save database keeps delayed
    // commands: "[" name "=" value "]," for each, in name order. The form is
    // not escaped: a name holding "=" or a value holding "]," does not read
    // back unchanged, and saves written so must keep reading as they did.
    std::string SerializeAttributes() const;
    // Adds the attributes found in a stored form through AddAttribute.
    void DeserializeAttributes(std::string_view text);

private:
    std::string m_name;
    std::vector<Attribute> m_attributes;
    std::int32_t m_line = 0;
};

// The pairs the stored form holds, in order, as views into the text: each
// search starts where the previous pair ended; a pair is "[", the shortest
// name of at least one character up to "=", and the shortest value of at
// least one character up to "],". Linear in the text's length.
std::vector<std::pair<std::string_view, std::string_view>> FindStoredAttributes(std::string_view text);

} // namespace Scenario
