#pragma once

namespace SQLite { class Connection; }
namespace Objects { class ObjectManager; }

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

} // namespace Scenario
