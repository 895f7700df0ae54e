#pragma once

#include <map>
#include <memory>

#include "controls/ControlEvent.h"
#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "objects/Object.h"
#include "util/Delegate.h"

namespace Controls {

class Control;
using Handler = Utility::DelegateBase<Control>;

// Binds a member function of the owner as a handler:
// button->SetEventHandler(Click, Controls::Bind(this, &Screen::OnOk)).
template <class Owner>
Handler* Bind(Owner* owner, void (Owner::*method)(Control*))
{
    return new Utility::Delegate<Owner, Control>(owner, method);
}

// An object the player interacts with: it is also a mouse and keyboard
// listener. The object manager gives a left press to the topmost control whose
// rectangle (x + offsetX, y + offsetY, GetWidth, GetHeight) holds the cursor.
class Control : public Objects::Object, public Input::IMouseListener, public Input::IKeyboardListener {
public:
    Control();
    ~Control() override;

    // 1 when the cursor lies in the hit rectangle: (x + offsetX, y + offsetY)
    // truncated, width x height, right and bottom edges outside.
    virtual int HitTest(const Utility::Point* cursor) const;
    // Takes ownership of the handler. Handlers of one id run in the order they
    // were bound; none is ever replaced. A null handler is ignored.
    virtual void SetEventHandler(int id, Handler* handler);
    // Calls every handler bound to the id, with this control as the sender.
    void RaiseEvent(int id);

    // The hover flag follows the (possibly overridden) hit test.
    void OnMouseMove(const Utility::Point* cursor) override;

    // Size of the hit rectangle, set by the derived control.
    int width = 0;
    int height = 0;
    // 1 while the last mouse move was inside the hit test.
    int hover = 0;

private:
    std::multimap<int, std::unique_ptr<Handler>> m_handlers;
};

} // namespace Controls
