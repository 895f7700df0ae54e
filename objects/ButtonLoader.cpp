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
    if (s_builder == nullptr) {
        Debug::DebugManager::LogF("ButtonLoader: no builder for button objects.(%s)\n", definition.name.c_str());
        return nullptr;
    }
    return s_builder(definition);
}

} // namespace Objects
