#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "scenario/Element.h"

namespace Scenario {

// The queue of elements between the parser, which appends at the back, and
// the executor, which takes from the front. The queue owns what it holds.
class ElementCollector {
public:
    ElementCollector() = default;
    virtual ~ElementCollector() = default;
    ElementCollector(const ElementCollector&) = delete;
    ElementCollector& operator=(const ElementCollector&) = delete;

    void PushBack(std::unique_ptr<Element> element);
    // The front element, handed over; null when the queue is empty.
    std::unique_ptr<Element> PopFront();
    size_t Count() const { return m_elements.size(); }
    // Exchanges the whole contents; swapping with itself changes nothing.
    void Swap(ElementCollector& other);
    void Clear() { m_elements.clear(); }

private:
    std::deque<std::unique_ptr<Element>> m_elements;
};

} // namespace Scenario
