#pragma once

#include "objects/IObjectLoader.h"
#include "objects/ObjectDefinitions.h"

namespace Objects {

// Reads the body of a "character" definition file and builds the character.
class CharacterLoader : public IObjectLoader {
public:
    Object* Read(ObjectLoader& loader) override;

    // The body alone, into a definition record; false on the first failing
    // field (what was read stays in the record).
    static bool ReadDefinition(ObjectLoader& loader, CharacterDefinition& out);
    // The first two fields of the body: the character's name and its sheet.
    static bool ReadNames(ObjectLoader& loader, std::string& name, std::string& sheetFile);
    // Builds the initialised object from a complete record; null when it
    // cannot be built.
    static Object* Build(CharacterDefinition& definition);
};

} // namespace Objects
