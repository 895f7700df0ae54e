/*
 * Wraps a deque of owned elements: PushBack and PopFront move ownership in and out, and Swap
 * trades whole queues.
 */
#include "scenario/ElementCollector.h"

namespace Scenario {

void ElementCollector::PushBack(std::unique_ptr<Element> element)
{
    // Null is never queued, so a null from PopFront always means the queue is empty.
    if (element != nullptr)
        m_elements.push_back(std::move(element));
}

std::unique_ptr<Element> ElementCollector::PopFront()
{
    if (m_elements.empty())
        return nullptr;
    std::unique_ptr<Element> front = std::move(m_elements.front());
    m_elements.pop_front();
    return front;
}

void ElementCollector::Swap(ElementCollector& other)
{
    if (&other != this)
        m_elements.swap(other.m_elements);
}

} // namespace Scenario
