#pragma once

#include <cstdint>

#include "objects/Object.h"
#include "objects/ObjectManager.h"

namespace Objects {

// A reference to an object that someone else owns and may delete at any
// time (an effect's partner, a picture an effect moves): the address and the
// object's serial. It answers only while the given manager lists the object
// on a layer, and only when the object there is still the one the reference
// was taken of; the address alone is never read through once the object may
// be gone.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(T* object) : m_object(object), m_serial(object != nullptr ? object->GetSerial() : 0) {}

    // The object, or null when `holder` does not hold it (any more).
    T* Get(const ObjectManager* holder) const
    {
        if (m_object == nullptr || holder == nullptr || !holder->Contains(m_object))
            return nullptr;
        // Listed, so alive: its serial may be read.
        return m_object->GetSerial() == m_serial ? m_object : nullptr;
    }
    // True when the reference was never set or was reset.
    bool IsEmpty() const { return m_object == nullptr; }
    void Reset()
    {
        m_object = nullptr;
        m_serial = 0;
    }

private:
    T* m_object = nullptr;
    uint64_t m_serial = 0;
};

} // namespace Objects
