#pragma once

#include "debug/DebugManager.h"
#include "objects/IObjectLoader.h"

namespace Objects {

// The reader of a control's definition file ("accessory", "button",
// "scrollbar"). The controls live above this layer: at start-up they register
// how to build one from its record, and the reader hands the record over.
// Derived gives ReadDefinition (the body alone, into the record) and its own
// name and kind for the messages.
template <class Derived, class Definition>
class ControlLoader : public IObjectLoader {
public:
    using Builder = Object* (*)(Definition& definition);
    static void SetBuilder(Builder builder) { s_builder = builder; }

    Object* Read(ObjectLoader& loader) override
    {
        Definition definition;
        if (!Derived::ReadDefinition(loader, definition))
            return nullptr;
        return Build(definition);
    }

    // Builds the initialised object from a complete record; null when it
    // cannot be built.
    static Object* Build(Definition& definition)
    {
        if (s_builder == nullptr) {
            Debug::DebugManager::LogF("%s: no builder for %s objects.(%s)\n", Derived::kLoaderName,
                                      Derived::kObjectKind, definition.name.c_str());
            return nullptr;
        }
        return s_builder(definition);
    }

private:
    static inline Builder s_builder = nullptr;
};

} // namespace Objects
