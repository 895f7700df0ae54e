#include "objects/ScrollbarLoader.h"

#include "objects/ObjectLoader.h"

namespace Objects {

bool ScrollbarLoader::ReadDefinition(ObjectLoader& loader, ScrollbarDefinition& out)
{
    IO::FileLoader& file = loader.File();
    return file.ReadString(out.name) && file.ReadString(out.pictureFile) && file.ReadInt(out.orientation) &&
           file.ReadPair(out.travelStart, out.travelEnd) &&
           ObjectLoader::SpanInRange(file, out.travelStart, out.travelEnd, "scroll bar travel") &&
           loader.ReadRect(out.track) && loader.ReadRect(out.knob) && loader.ReadRect(out.knobDragged);
}

} // namespace Objects
