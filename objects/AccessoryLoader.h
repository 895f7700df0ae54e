#pragma once

#include "objects/IObjectLoader.h"
#include "objects/ObjectDefinitions.h"

namespace Objects {

// Reads the body of a "accessory" definition file and builds the accessory.
class AccessoryLoader : public IObjectLoader {
public:
    Object* Read(ObjectLoader& loader) override;

    // The body alone, into a definition record; false on the first failing
    // field (what was read stays in the record).
    static bool ReadDefinition(ObjectLoader& loader, AccessoryDefinition& out);
    // Builds the initialised object from a complete record; null when it
    // cannot be built.
    static Object* Build(AccessoryDefinition& definition);

    // The accessory is a control, built above this layer: the controls register
    // how to build one from its record at start-up.
    using Builder = Object* (*)(AccessoryDefinition& definition);
    static void SetBuilder(Builder builder) { s_builder = builder; }

private:
    static inline Builder s_builder = nullptr;
};

} // namespace Objects
