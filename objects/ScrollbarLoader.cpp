/*
 * Turns the body of a scroll bar definition into an object in two steps. ReadDefinition fills a
 * record field by field from the loader's file. Build then hands the record to the registered
 * builder, and logs and returns null when no builder is registered.
 */
#include "objects/ScrollbarLoader.h"

#include "debug/DebugManager.h"
#include "objects/ObjectLoader.h"

namespace Objects {

Object* ScrollbarLoader::Read(ObjectLoader& loader)
{
    ScrollbarDefinition definition;
    if (!ReadDefinition(loader, definition))
        return nullptr;
    return Build(definition);
}

bool ScrollbarLoader::ReadDefinition(ObjectLoader& loader, ScrollbarDefinition& out)
{
    IO::FileLoader& file = loader.File();
    // The chain stops at the first failed read, so later fields stay unread. The travel pair must
    // also pass the loader's span range check before the three rectangles are read.
    return file.ReadString(out.name) && file.ReadString(out.pictureFile) && file.ReadInt(out.orientation) &&
           file.ReadPair(out.travelStart, out.travelEnd) &&
           ObjectLoader::SpanInRange(file, out.travelStart, out.travelEnd, "scroll bar travel") &&
           loader.ReadRect(out.track) && loader.ReadRect(out.knob) && loader.ReadRect(out.knobDragged);
}

Object* ScrollbarLoader::Build(ScrollbarDefinition& definition)
{
    if (s_builder == nullptr) {
        Debug::DebugManager::LogF("ScrollbarLoader: no builder for scroll bar objects.(%s)\n", definition.name.c_str());
        return nullptr;
    }
    return s_builder(definition);
}

} // namespace Objects
