#include "objects/AccessoryLoader.h"

#include "debug/DebugManager.h"
#include "objects/ObjectLoader.h"

namespace Objects {

Object* AccessoryLoader::Read(ObjectLoader& loader)
{
    AccessoryDefinition definition;
    if (!ReadDefinition(loader, definition))
        return nullptr;
    return Build(definition);
}

bool AccessoryLoader::ReadDefinition(ObjectLoader& loader, AccessoryDefinition& out)
{
    IO::FileLoader& file = loader.File();
    return file.ReadString(out.name) && file.ReadString(out.pictureFile) && file.ReadInt(out.anchorX) &&
           file.ReadInt(out.anchorY) && loader.ReadRect(out.rect) && loader.ReadAnimationList(out.animations);
}

Object* AccessoryLoader::Build(AccessoryDefinition& definition)
{
    if (s_builder == nullptr) {
        Debug::DebugManager::LogF("AccessoryLoader: no builder for accessory objects.(%s)\n", definition.name.c_str());
        return nullptr;
    }
    return s_builder(definition);
}

} // namespace Objects
