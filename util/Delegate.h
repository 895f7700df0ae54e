#pragma once

namespace Utility {

// A handler that a control calls with itself as the sender. The control that
// receives it through SetEventHandler owns it and deletes it.
template <class Sender>
class DelegateBase {
public:
    virtual ~DelegateBase() = default;
    virtual void Invoke(Sender* sender) = 0;
};

// Calls a member function of an owner. A null owner or member does nothing,
// so a handler whose owner was never set cannot crash the control.
template <class Owner, class Sender>
class Delegate : public DelegateBase<Sender> {
public:
    using Method = void (Owner::*)(Sender*);

    Delegate(Owner* owner, Method method) : m_owner(owner), m_method(method) {}

    void Invoke(Sender* sender) override
    {
        if (m_owner == nullptr || m_method == nullptr)
            return;
        (m_owner->*m_method)(sender);
    }

private:
    Owner* m_owner;
    Method m_method;
};

} // namespace Utility
