#pragma once

#include <cassert>

namespace Utility {

// Base of every engine service. The constructor publishes the instance in the
// class's one global slot and the destructor clears it; services are created
// and deleted explicitly at their start-up and shutdown points, never lazily.
template <class T>
class Singleton {
public:
    static T* GetInstance() { return static_cast<T*>(s_instance); }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    // The slot holds the base: while the base is being built or destroyed
    // the object is not yet (or no longer) a T, and a cast to T here would be
    // undefined. GetInstance casts once the object is whole.
    Singleton()
    {
        assert(s_instance == nullptr && "service created twice");
        s_instance = this;
    }
    virtual ~Singleton()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

private:
    static inline Singleton* s_instance = nullptr;
};

} // namespace Utility
