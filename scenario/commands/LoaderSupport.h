#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Objects { class ObjectManager; }
namespace SQLite {
class Connection;
class PreparedStatement;
} // namespace SQLite

namespace Scenario {

// A picture, movie or object name from a script or a saved row, made a
// relative path below its folder. A name that would reach outside the folder
// ("..", an absolute name) is refused with a logged error naming the tag.
bool ResourceName(std::string_view name, const char* tag, std::string& relative);

// The given manager, or the current scene's when none is given; null when
// there is no current scene either.
Objects::ObjectManager* ManagerOrCurrent(Objects::ObjectManager* manager);

// One row of a play-state table, inserted by `sql` with `bind` filling its
// parameters, in a transaction of its own (a savepoint of the save's). The
// new row's id; 0, logged as "<table> serialize error(<id>)", when it could
// not be written.
int64_t InsertPlayStateRow(SQLite::Connection& connection, const char* table, int playdataId, const char* sql,
                           const std::function<bool(SQLite::PreparedStatement&)>& bind);

} // namespace Scenario
