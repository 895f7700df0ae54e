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
    return file.ReadString(out.name) && file.ReadString(out.pictureFile) && file.ReadInt(out.orientation) &&
           file.ReadPair(out.travelStart, out.travelEnd) && loader.ReadRect(out.track) &&
           loader.ReadRect(out.knob) && loader.ReadRect(out.knobDragged);
}

Object* ScrollbarLoader::Build(ScrollbarDefinition& definition)
{
    // Scroll bars are controls of their own kind; until it exists a scroll
    // bar file reads but yields no object.
    Debug::DebugManager::LogF("ScrollbarLoader: scroll bar objects are not built yet.(%s)\n",
                              definition.name.c_str());
    return nullptr;
}

} // namespace Objects
