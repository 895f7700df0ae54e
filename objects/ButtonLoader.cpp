#include "objects/ButtonLoader.h"

#include "objects/ObjectLoader.h"

namespace Objects {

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

} // namespace Objects
