/*
 * Writes a scene's layer objects to play-state rows, rebuilds them from those rows, and keeps
 * their pictures open across a load. SaveObjects walks each layer and hands each object to the
 * serializer for its kind. LoadObjects reads every row of the id and picks a loader by the row's
 * type string. PictureHold::Take, called before a load clears the scene, opens one extra board per
 * distinct picture file so the rebuilt objects can share it. Release, or destruction, drops those
 * boards.
 */
#include "scenario/commands/PlayStateObjects.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "controls/Accessory.h"
#include "debug/DebugManager.h"
#include "effects/Effect.h"
#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/Background.h"
#include "objects/BoardObject.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/ObjectManager.h"
#include "scenario/commands/AccessoryCommand.h"
#include "scenario/commands/SetCommand.h"

namespace Scenario {

bool PlayStateObjects::SaveObjects(SQLite::Connection& connection, int id, const Objects::ObjectManager& objects)
{
    std::vector<Objects::Object*> layerObjects;
    for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer) {
        // The vector is reused for every layer, so it is emptied before each layer's objects are
        // gathered into it.
        layerObjects.clear();
        objects.GetLayerObjects(layer, layerObjects);
        for (const Objects::Object* object : layerObjects) {
            // Marked to go after this frame: it is not part of the picture.
            if (objects.IsPendingDeletion(object))
                continue;
            bool written = true;
            // The first cast that matches picks the serializer. An object of none of these kinds
            // is written as a plain object only on layers 0 and 1; on other layers it is skipped,
            // and written stays true.
            if (auto* character = dynamic_cast<const Objects::Character*>(object))
                written = SetCommand::SerializeCharacter(*character, connection, id, layer);
            else if (auto* accessory = dynamic_cast<const Controls::Accessory*>(object))
                written = AccessoryCommand::Serialize(connection, id, layer, *accessory);
            else if (auto* background = dynamic_cast<const Objects::Background*>(object))
                written = SetCommand::SerializeBackground(*background, connection, id, layer);
            else if (auto* image = dynamic_cast<const Objects::EventImage*>(object))
                written = SetCommand::SerializeEventImage(*image, connection, id, layer);
            else if (auto* effect = dynamic_cast<const Effects::Effect*>(object))
                written = SetCommand::SerializeEffect(connection, id, *effect);
            else if (layer <= 1)
                written = SetCommand::SerializeObject(*object, connection, id, layer);
            // Returns at the first failed write; rows already written for this id are left for the
            // caller to handle.
            if (!written)
                return false;
        }
    }
    return true;
}

void PlayStateObjects::LoadObjects(SQLite::Connection& connection, int id, Objects::ObjectManager& objects)
{
    std::vector<ObjectRow> rows;
    SetCommand::SelectObjectData(connection, id, rows);
    for (const ObjectRow& row : rows) {
        // A row whose layer falls outside 0 to LayerCount-1 is logged and skipped, so nothing is
        // added at an invalid index, and the remaining rows still load.
        if (row.layer < 0 || row.layer >= Objects::ObjectManager::LayerCount) {
            Debug::DebugManager::LogF("objectdata deserialize error(%d): layer %d", id, row.layer);
            continue;
        }
        const std::string_view type = row.type;
        // Only these four type strings are rebuilt; any other type is logged with the id and
        // skipped.
        if (type == "character")
            SetCommand::DeserializeCharacter(row, objects, connection, id);
        else if (type == "accessory")
            AccessoryCommand::Deserialize(connection, id, objects, row);
        else if (type == "background")
            SetCommand::DeserializeBackground(row, objects);
        else if (type == "eventimage")
            SetCommand::DeserializeEventImage(row, objects);
        else
            Debug::DebugManager::LogF("objectdata deserialize error(%d): type %s", id, row.type.c_str());
    }
}

void PictureHold::Take(const Objects::ObjectManager& objects)
{
    std::vector<Objects::Object*> layerObjects;
    for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer) {
        layerObjects.clear();
        objects.GetLayerObjects(layer, layerObjects);
        for (const Objects::Object* object : layerObjects) {
            // Same first-match order as SaveObjects, but with BoardObject in place of Background;
            // objects of other kinds hold nothing.
            if (auto* character = dynamic_cast<const Objects::Character*>(object)) {
                Hold(character->GetSheetBoard());
            } else if (auto* accessory = dynamic_cast<const Controls::Accessory*>(object)) {
                Hold(accessory->GetPicture());
            } else if (auto* board = dynamic_cast<const Objects::BoardObject*>(object)) {
                Hold(board->GetBoard());
            } else if (auto* image = dynamic_cast<const Objects::EventImage*>(object)) {
                Hold(image->GetBoard());
            }
        }
    }
}

void PictureHold::Hold(const Drawing::TextureBoard* board)
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // Nothing is held without a board manager, a board, or a texture on the board.
    if (boards == nullptr || board == nullptr || board->texture == nullptr)
        return;
    const std::string& file = board->texture->GetFileName();
    // Files are matched by name through a linear search, so a file shown by several objects is
    // held once.
    if (file.empty() || std::find(m_files.begin(), m_files.end(), file) != m_files.end())
        return;
    // A board of the same file shares the texture the object shows, so
    // nothing is read or decoded here.
    Drawing::OwnedBoard holder(boards->CreateBoardFromImage(file));
    // If creation fails, nothing is recorded, so a later object showing the same file tries again.
    if (holder == nullptr)
        return;
    // m_files and m_boards grow together, so each name stays at the same index as its board.
    m_files.push_back(file);
    m_boards.push_back(std::move(holder));
}

void PictureHold::Release()
{
    // Clearing m_boards destroys each OwnedBoard; clearing the names as well lets a later Take
    // hold the same files again.
    m_boards.clear();
    m_files.clear();
}

} // namespace Scenario
