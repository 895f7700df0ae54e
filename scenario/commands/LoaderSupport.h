#pragma once

#include <string>
#include <string_view>

namespace Objects { class ObjectManager; }

namespace Scenario {

// A picture, movie or object name from a script or a saved row, made a
// relative path below its folder. A name that would reach outside the folder
// ("..", an absolute name) is refused with a logged error naming the tag.
bool ResourceName(std::string_view name, const char* tag, std::string& relative);

// The given manager, or the current scene's when none is given; null when
// there is no current scene either.
Objects::ObjectManager* ManagerOrCurrent(Objects::ObjectManager* manager);

} // namespace Scenario
