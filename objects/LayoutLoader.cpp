#include "objects/LayoutLoader.h"

#include <memory>

#include "data/FileLoader.h"
#include "debug/DebugManager.h"
#include "objects/BoardObject.h"
#include "objects/ObjectLoader.h"
#include "objects/ResourcePaths.h"

namespace Objects {

void LayoutLoader::SplitButtonFile(const std::string& field, std::string& file, std::string& rename, bool& hasHash)
{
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

bool LayoutLoader::Load(const std::string& path, std::vector<Object*>& out)
{
    IO::FileLoader file;
    if (!file.Open(path))
        return false;
    int32_t count = 0;
    if (!file.ReadInt(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t reserved = 0, x = 0, y = 0;
        std::string type;
        if (!file.ReadInt(reserved) || !file.ReadInt(x) || !file.ReadInt(y) || !file.ReadString(type))
            return false;
        Object* object = nullptr;
        if (type == "board") {
            auto board = std::make_unique<BoardObject>();
            std::string picture;
            int32_t rect[4];
            if (!file.ReadString(board->name) || !file.ReadString(picture) || !file.ReadInt(rect[0]) ||
                !file.ReadInt(rect[1]) || !file.ReadInt(rect[2]) || !file.ReadInt(rect[3]))
                return false;
            board->pictureFile = "UI/" + picture;
            board->rect = Board(rect[0], rect[1], rect[2], rect[3]);
            // Read whole but out of range (logged): the screen goes on without it.
            if (!ObjectLoader::RectInRange(file, board->rect))
                continue;
            object = board.release();
        } else if (type == "accessory" || type == "button" || type == "scrollbar") {
            std::string field;
            if (!file.ReadString(field))
                return false;
            std::string definition = field, rename;
            bool hasHash = false;
            if (type == "button")
                SplitButtonFile(field, definition, rename, hasHash);
            const std::string full = ObjectFolder() + (type == "accessory" ? "Accessory/" : "UI/") + definition;
            object = ObjectLoader().Load(full);
            if (object == nullptr) {
                // The record was read whole: the screen goes on without it.
                Debug::DebugManager::LogF("LayoutLoader: object definition could not be loaded.(%s)\n",
                                          full.c_str());
                continue;
            }
            if (!rename.empty())
                object->name = rename;
            else if (hasHash)
                Debug::DebugManager::LogF("LayoutLoader: empty button name after \"#\", the file's name is kept.(%s)\n",
                                          field.c_str());
        } else {
            return false;
        }
        object->x = static_cast<float>(x);
        object->y = static_cast<float>(y);
        out.push_back(object);
    }
    return true;
}

} // namespace Objects
