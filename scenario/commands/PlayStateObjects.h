#pragma once

#include <string>
#include <vector>

#include "graphics/OwnedBoard.h"

namespace SQLite { class Connection; }
namespace Objects { class ObjectManager; }
namespace Drawing { class TextureBoard; }

namespace Scenario {

// The pictures of a scenario's 25 layers as rows of a play state, for the
// save manager's participant: characters with their animations, accessories,
// backgrounds, event pictures, the other objects of the background layers,
// and the running effects the game saves.
class PlayStateObjects {
public:
    // Layer by layer, in drawing order within a layer. False, with the table
    // and the id logged, at the first row that could not be written: the
    // caller's save is then rolled back whole.
    static bool SaveObjects(SQLite::Connection& connection, int id, const Objects::ObjectManager& objects);
    // Rebuilds the pictures of the id's rows through the picture loaders. A
    // row that cannot be trusted (no layer, an unknown kind) is logged and
    // skipped; the others still come back. The effects come with
    // SetCommand::DeserializeEffects.
    static void LoadObjects(SQLite::Connection& connection, int id, Objects::ObjectManager& objects);
};

// Keeps the pictures of a scene's objects loaded from just before a load
// clears the scene until it has rebuilt it: a load over the same page (a
// quick load, the backlog's return) then shares the pictures that come back
// instead of decoding them again. The pictures go when the hold is released
// or destroyed.
class PictureHold {
public:
    PictureHold() = default;
    ~PictureHold() { Release(); }
    PictureHold(const PictureHold&) = delete;
    PictureHold& operator=(const PictureHold&) = delete;

    // Holds every picture the characters, accessories, backgrounds and event
    // pictures of the layers show (their sheets and animations included).
    void Take(const Objects::ObjectManager& objects);
    void Release();
    size_t Count() const { return m_boards.size(); }

private:
    void Hold(const Drawing::TextureBoard* board);

    std::vector<Drawing::OwnedBoard> m_boards;
    std::vector<std::string> m_files;
};

} // namespace Scenario
