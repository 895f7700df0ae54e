#pragma once

namespace Objects {

class Object;
class ObjectLoader;

// Reads the body of one kind of object definition file, after its type word,
// and builds the object: constructed, filled, initialised. Null on failure,
// with nothing left behind. One reader is made for one read.
class IObjectLoader {
public:
    virtual ~IObjectLoader() = default;
    virtual Object* Read(ObjectLoader& loader) = 0;
};

} // namespace Objects
