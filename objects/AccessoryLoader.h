#pragma once

#include "objects/ControlLoader.h"
#include "objects/ObjectDefinitions.h"

namespace Objects {

// Reads the body of an "accessory" definition file and builds the accessory.
class AccessoryLoader : public ControlLoader<AccessoryLoader, AccessoryDefinition> {
public:
    static constexpr const char* kLoaderName = "AccessoryLoader";
    static constexpr const char* kObjectKind = "accessory";

    // The body alone, into a definition record; false on the first failing
    // field (what was read stays in the record).
    static bool ReadDefinition(ObjectLoader& loader, AccessoryDefinition& out);
};

} // namespace Objects
