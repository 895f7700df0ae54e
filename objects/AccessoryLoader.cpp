/*
 * Reads an accessory definition's fields in file order (name, picture file, anchor x and y,
 * rectangle, animations), stopping at the first failure.
 */
#include "objects/AccessoryLoader.h"

#include "objects/ObjectLoader.h"

namespace Objects {

bool AccessoryLoader::ReadDefinition(ObjectLoader& loader, AccessoryDefinition& out)
{
    IO::FileLoader& file = loader.File();
    return file.ReadString(out.name) && file.ReadString(out.pictureFile) && file.ReadInt(out.anchorX) &&
           file.ReadInt(out.anchorY) && loader.ReadRect(out.rect) && loader.ReadAnimationList(out.animations);
}

} // namespace Objects
