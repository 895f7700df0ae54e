#include "objects/ButtonLoader.h"

#include "debug/DebugManager.h"
#include "objects/ObjectLoader.h"

namespace Objects {

Object* ButtonLoader::Read(ObjectLoader& loader)
{
    ButtonDefinition definition;
    if (!ReadDefinition(loader, definition))
        return nullptr;
    return Build(definition);
}

bool ButtonLoader::ReadDefinition(ObjectLoader& loader, ButtonDefinition& out)
{
    IO::FileLoader& file = loader.File();
    if (!(file.ReadString(out.name) && file.ReadString(out.pictureFile) && file.ReadString(out.clickSound) &&
          loader.ReadRect(out.normal) && loader.ReadRect(out.hover) && loader.ReadRect(out.pressed) &&
          loader.ReadRect(out.disabled)))
        return false;
    // The click effect and the string after it are optional: a file that ends
    // after the rectangles is a button without an effect.
    if (file.Remaining() > 0 && file.ReadString(out.clickEffect))
        file.ReadString(out.clickEffectExtra);
    return true;
}

Object* ButtonLoader::Build(ButtonDefinition& definition)
{
    // Buttons are controls of their own kind; until it exists a button file
    // reads but yields no object.
    Debug::DebugManager::LogF("ButtonLoader: button objects are not built yet.(%s)\n", definition.name.c_str());
    return nullptr;
}

} // namespace Objects
