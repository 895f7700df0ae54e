#pragma once

#include "objects/ControlLoader.h"
#include "objects/ObjectDefinitions.h"

namespace Objects {

// Reads the body of a "button" definition file and builds the button.
class ButtonLoader : public ControlLoader<ButtonLoader, ButtonDefinition> {
public:
    static constexpr const char* kLoaderName = "ButtonLoader";
    static constexpr const char* kObjectKind = "button";

    // The body alone, into a definition record; false on the first failing
    // field (what was read stays in the record).
    static bool ReadDefinition(ObjectLoader& loader, ButtonDefinition& out);
};

} // namespace Objects
