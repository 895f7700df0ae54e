#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/FileLoader.h"
#include "objects/Animation.h"
#include "objects/Board.h"
#include "objects/BodyParts.h"

namespace Objects {

class Object;

// Opens an object definition file (".qvobj"), reads its type word and hands
// the rest to the reader of that type ("character", "accessory", "button",
// "scrollbar"), which builds the object. Nothing is kept between loads.
class ObjectLoader {
public:
    ObjectLoader();
    virtual ~ObjectLoader();
    ObjectLoader(const ObjectLoader&) = delete;
    ObjectLoader& operator=(const ObjectLoader&) = delete;

    // A new initialised object owned by the caller, or null (no message: the
    // caller reports the failure in its own words).
    Object* Load(const std::string& path);
    // Opens a definition file (the patched one when characters are patched)
    // and reads its type word, leaving the body to read. False when the file
    // is missing or has no type word.
    bool Open(const std::string& path, std::string& type);

    // The path actually opened for a requested one: while the system variable
    // "CharacterPatch" is above 0, the character folder is replaced by the
    // patched one, whichever separator the path is written with.
    static std::string PatchedPath(const std::string& path);
    // The same for a patch state taken earlier, so that another thread can
    // make the path without reading the system variables.
    static std::string PatchedPath(const std::string& path, bool characterPatched);
    static bool CharacterPatched();
    // The sheet picture file a character definition names, read from the
    // path as given (patched already): touches nothing but the file, so the
    // parse worker can read a character ahead. False for any other file.
    static bool ReadCharacterSheet(const std::string& path, std::string& sheetFile);
    // The picture file (below "UI/" in the texture folder) a button
    // definition names, the same way. False for any other file.
    static bool ReadButtonPicture(const std::string& path, std::string& pictureFile);

    // Shared by the type readers. Each returns false on the first short read
    // or out-of-range size; elements read before it stay in the list.
    bool ReadRect(Board& out) { return ReadRect(m_file, out); }
    // A rectangle of any definition file: its width and height must not be
    // negative, its area and its far edges must fit an int. A rectangle out
    // of range is logged with the file's name and fails the read.
    static bool ReadRect(IO::FileLoader& file, Board& out);
    static bool RectInRange(const IO::FileLoader& file, const Board& rect);
    // The same rule for a value pair whose difference is used (a scroll
    // bar's travel).
    static bool SpanInRange(IO::FileLoader& file, int32_t first, int32_t second, const char* what);
    bool ReadBodyPartList(std::vector<BodyParts>& out);
    bool ReadAnimationList(std::vector<std::unique_ptr<Animation>>& out);

    IO::FileLoader& File() { return m_file; }

private:
    bool ReadBodyParts(BodyParts& out);
    bool ReadAnimation(Animation& out);

    IO::FileLoader m_file;
};

} // namespace Objects
