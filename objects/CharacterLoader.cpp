/*
 * Reads a character record field by field in a fixed order: names, anchor, body rectangle, face,
 * eye, cheek and mouth lists, then back and front animations. Reading stops on the first failing
 * field. Build moves the lists into a new Character and initialises it only after everything is in
 * place, because Initialize reads the sheet name, body size and animation lists.
 */
#include "objects/CharacterLoader.h"

#include "objects/Character.h"
#include "objects/ObjectLoader.h"

namespace Objects {

Object* CharacterLoader::Read(ObjectLoader& loader)
{
    CharacterDefinition definition;
    if (!ReadDefinition(loader, definition))
        return nullptr;
    return Build(definition);
}

bool CharacterLoader::ReadNames(ObjectLoader& loader, std::string& name, std::string& sheetFile)
{
    return loader.File().ReadString(name) && loader.File().ReadString(sheetFile);
}

bool CharacterLoader::ReadDefinition(ObjectLoader& loader, CharacterDefinition& out)
{
    IO::FileLoader& file = loader.File();
    return ReadNames(loader, out.name, out.sheetFile) && file.ReadInt(out.anchorX) &&
           file.ReadInt(out.anchorY) && loader.ReadRect(out.body) && loader.ReadBodyPartList(out.faces) &&
           loader.ReadBodyPartList(out.eyes) && loader.ReadBodyPartList(out.cheeks) &&
           loader.ReadBodyPartList(out.mouths) && loader.ReadAnimationList(out.backAnimations) &&
           loader.ReadAnimationList(out.frontAnimations);
}

Object* CharacterLoader::Build(CharacterDefinition& definition)
{
    auto character = std::make_unique<Character>();
    character->name = definition.name;
    character->sheetFile = definition.sheetFile;
    // The anchor becomes the draw offset with X negated and Y as read: anchor (100, 400) gives
    // offset (-100, 400).
    character->offsetX = -static_cast<float>(definition.anchorX);
    character->offsetY = static_cast<float>(definition.anchorY);
    character->body = definition.body;
    character->face.entries = std::move(definition.faces);
    character->eyes.entries = std::move(definition.eyes);
    character->cheeks.entries = std::move(definition.cheeks);
    character->mouth.entries = std::move(definition.mouths);
    character->backAnimations = std::move(definition.backAnimations);
    character->frontAnimations = std::move(definition.frontAnimations);
    // Must follow the assignments above: it loads the sheet named by sheetFile, sizes the picture
    // from body and shows the first animations.
    character->Initialize();
    // Ownership of the new character passes to the caller as a raw pointer.
    return character.release();
}

} // namespace Objects
