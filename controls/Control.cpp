#include "controls/Control.h"

#include <vector>

namespace Controls {

Control::Control() = default;
Control::~Control() = default;

int Control::HitTest(const Utility::Point* cursor) const
{
    if (cursor == nullptr)
        return 0;
    const int left = static_cast<int>(x + offsetX);
    const int top = static_cast<int>(y + offsetY);
    return (left <= cursor->x && cursor->x < left + width && top <= cursor->y && cursor->y < top + height) ? 1 : 0;
}

void Control::SetEventHandler(int id, Handler* handler)
{
    if (handler == nullptr)
        return;
    // multimap keeps equal keys in insertion order.
    m_handlers.emplace(id, std::unique_ptr<Handler>(handler));
}

void Control::RaiseEvent(int id)
{
    // A handler may bind further handlers to this control; take the list of
    // this id first so that the walk never meets a changing container.
    std::vector<Handler*> calls;
    const auto [first, last] = m_handlers.equal_range(id);
    for (auto it = first; it != last; ++it)
        calls.push_back(it->second.get());
    for (Handler* handler : calls)
        handler->Invoke(this);
}

void Control::OnMouseMove(const Utility::Point* cursor)
{
    hover = HitTest(cursor);
}

} // namespace Controls
