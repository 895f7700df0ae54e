#pragma once

#include <string>
#include <vector>

#include "scenario/Element.h"
#include "scenario/ElementCollector.h"

namespace Testing {

// An element as one line of text: name, attributes in order, script line;
// "letter{value=あ}@3".
inline std::string Describe(const Scenario::Element& element)
{
    std::string text = element.GetName() + "{";
    bool first = true;
    for (const auto& [name, value] : element.GetAttributes()) {
        if (!first)
            text += ";";
        first = false;
        text += name + "=" + value;
    }
    return text + "}@" + std::to_string(element.GetLine());
}

// Empties a collector into descriptions.
inline std::vector<std::string> Drain(Scenario::ElementCollector& collector)
{
    std::vector<std::string> out;
    while (auto element = collector.PopFront())
        out.push_back(Describe(*element));
    return out;
}

} // namespace Testing
