/*
 * Parses layout files through one shared reader: ReadRecords opens the file, reads the count and
 * hands each complete record to a callback, stopping at the first broken one. Pictures uses it to
 * list texture paths without building anything, and Load uses it to build the objects, boards
 * directly and the others through the object loader. A record whose object cannot be made is
 * skipped, while a broken structure ends the file.
 */
#include "objects/LayoutLoader.h"

#include <memory>
#include <string>
#include <vector>

#include "data/FileLoader.h"
#include "debug/DebugManager.h"
#include "objects/BoardObject.h"
#include "objects/ObjectLoader.h"
#include "objects/ResourcePaths.h"

namespace Objects {

void LayoutLoader::SplitButtonFile(const std::string& field, std::string& file, std::string& rename, bool& hasHash)
{
    // Example: "ok.qvobj##adv_no" gives file "ok.qvobj" and rename "adv_no"; "ok.qvobj#" gives an
    // empty rename with hasHash true; only the first run of "#" is skipped, so "a#b#c" renames to
    // "b#c".
    const size_t hash = field.find('#');
    hasHash = hash != std::string::npos;
    if (!hasHash) {
        file = field;
        rename.clear();
        return;
    }
    file = field.substr(0, hash);
    const size_t nameStart = field.find_first_not_of('#', hash);
    rename = nameStart == std::string::npos ? std::string() : field.substr(nameStart);
}

namespace {

// One record of a layout file: its place, its type word and its body, a
// board's name, picture and rect or the definition field of the others.
struct LayoutRecord {
    int32_t x = 0;
    int32_t y = 0;
    std::string type;
    std::string name;
    std::string picture;
    int32_t rect[4] = {};
    std::string field;
};

bool ReadRecord(IO::FileLoader& file, LayoutRecord& record)
{
    // The first int of each record is read and discarded.
    int32_t reserved = 0;
    if (!file.ReadInt(reserved) || !file.ReadInt(record.x) || !file.ReadInt(record.y) || !file.ReadString(record.type))
        return false;
    if (record.type == "board")
        return file.ReadString(record.name) && file.ReadString(record.picture) && file.ReadInt(record.rect[0]) &&
               file.ReadInt(record.rect[1]) && file.ReadInt(record.rect[2]) && file.ReadInt(record.rect[3]);
    // Scroll bars share the one-string body; any other type word fails the read and ends the file.
    if (record.type == "accessory" || record.type == "button" || record.type == "scrollbar")
        return file.ReadString(record.field);
    return false;
}

// Calls `take` for every record read whole; false where the file breaks.
template <class Take> bool ReadRecords(const std::string& path, Take take)
{
    IO::FileLoader file;
    if (!file.Open(path))
        return false;
    int32_t count = 0;
    // A count of zero or less reads nothing and succeeds.
    if (!file.ReadInt(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        LayoutRecord record;
        if (!ReadRecord(file, record))
            return false;
        take(file, record);
    }
    return true;
}

} // namespace

std::vector<std::string> LayoutLoader::Pictures(const std::string& path, const std::string& objectFolder)
{
    std::vector<std::string> pictures;
    // The result of ReadRecords is ignored, so a broken file still lists what came before the
    // break; accessories and scroll bars add no picture.
    ReadRecords(path, [&](IO::FileLoader&, const LayoutRecord& record) {
        if (record.type == "board") {
            pictures.push_back("UI/" + record.picture);
        } else if (record.type == "button") {
            std::string definition, rename, picture;
            bool hasHash = false;
            SplitButtonFile(record.field, definition, rename, hasHash);
            // Only the definition part is used; a button whose picture cannot be read is left out.
            if (ObjectLoader::ReadButtonPicture(objectFolder + "UI/" + definition, picture))
                pictures.push_back("UI/" + picture);
        }
    });
    return pictures;
}

bool LayoutLoader::Load(const std::string& path, std::vector<Object*>& out)
{
    return ReadRecords(path, [&](IO::FileLoader& file, LayoutRecord& record) {
        Object* object = nullptr;
        if (record.type == "board") {
            // The unique_ptr frees the board on the out-of-range return; the board reaches the
            // list only through release.
            auto board = std::make_unique<BoardObject>();
            board->name = std::move(record.name);
            board->pictureFile = "UI/" + record.picture;
            board->rect = Board(record.rect[0], record.rect[1], record.rect[2], record.rect[3]);
            // Read whole but out of range (logged): the screen goes on without it.
            if (!ObjectLoader::RectInRange(file, board->rect))
                return;
            object = board.release();
        } else {
            const std::string& type = record.type;
            const std::string& field = record.field;
            std::string definition = field, rename;
            bool hasHash = false;
            if (type == "button")
                SplitButtonFile(field, definition, rename, hasHash);
            // Accessories come from the Accessory folder, and buttons and scroll bars from UI,
            // both below the object folder.
            const std::string full = ObjectFolder() + (type == "accessory" ? "Accessory/" : "UI/") + definition;
            object = ObjectLoader().Load(full);
            if (object == nullptr) {
                // The record was read whole: the screen goes on without it.
                Debug::DebugManager::LogF("LayoutLoader: object definition could not be loaded.(%s)\n",
                                          full.c_str());
                return;
            }
            if (!rename.empty())
                object->name = rename;
            else if (hasHash)
                Debug::DebugManager::LogF("LayoutLoader: empty button name after \"#\", the file's name is kept.(%s)\n",
                                          field.c_str());
        }
        // Every kept object takes the record's position; Initialize is left to the caller.
        object->x = static_cast<float>(record.x);
        object->y = static_cast<float>(record.y);
        out.push_back(object);
    });
}

} // namespace Objects
