#pragma once

#include <cassert>

namespace Utility {

// Base of every engine service. The constructor publishes the instance in the
// class's one global slot and the destructor clears it; services are created
// and deleted explicitly at their start-up and shutdown points, never lazily.
template <class T>
class Singleton {
public:
    static T* GetInstance() { return s_instance; }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton()
    {
        assert(s_instance == nullptr && "service created twice");
        s_instance = static_cast<T*>(this);
    }
    virtual ~Singleton()
    {
        if (s_instance == static_cast<T*>(this))
            s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};

} // namespace Utility
