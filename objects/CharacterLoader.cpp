#include "objects/CharacterLoader.h"

#include "debug/DebugManager.h"
#include "objects/ObjectLoader.h"

namespace Objects {

Object* CharacterLoader::Read(ObjectLoader& loader)
{
    CharacterDefinition definition;
    if (!ReadDefinition(loader, definition))
        return nullptr;
    return Build(definition);
}

bool CharacterLoader::ReadDefinition(ObjectLoader& loader, CharacterDefinition& out)
{
    IO::FileLoader& file = loader.File();
    return file.ReadString(out.name) && file.ReadString(out.sheetFile) && file.ReadInt(out.anchorX) &&
           file.ReadInt(out.anchorY) && loader.ReadRect(out.body) && loader.ReadBodyPartList(out.faces) &&
           loader.ReadBodyPartList(out.eyes) && loader.ReadBodyPartList(out.cheeks) &&
           loader.ReadBodyPartList(out.mouths) && loader.ReadAnimationList(out.backAnimations) &&
           loader.ReadAnimationList(out.frontAnimations);
}

Object* CharacterLoader::Build(CharacterDefinition& definition)
{
    // Standing characters come with their own object kind; until it exists a
    // character file reads but yields no object.
    Debug::DebugManager::LogF("CharacterLoader: character objects are not built yet.(%s)\n",
                              definition.name.c_str());
    return nullptr;
}

} // namespace Objects
