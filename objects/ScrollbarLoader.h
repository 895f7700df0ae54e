#pragma once

#include "objects/ControlLoader.h"
#include "objects/ObjectDefinitions.h"

namespace Objects {

// Reads the body of a "scrollbar" definition file and builds the scroll bar.
class ScrollbarLoader : public ControlLoader<ScrollbarLoader, ScrollbarDefinition> {
public:
    static constexpr const char* kLoaderName = "ScrollbarLoader";
    static constexpr const char* kObjectKind = "scroll bar";

    // The body alone, into a definition record; false on the first failing
    // field (what was read stays in the record).
    static bool ReadDefinition(ObjectLoader& loader, ScrollbarDefinition& out);
};

} // namespace Objects
