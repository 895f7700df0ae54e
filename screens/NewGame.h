#pragma once

#include <string>

namespace Scenes {

class Scene;

// The heroine's names until the player types one.
inline constexpr const char* DefaultGivenName = "ひより";
inline constexpr const char* DefaultFamilyName = "朝霧";

// The script a new game starts on: `scriptFile` when given, else the
// settings' start script.
std::string NewGameScript(const std::string& scriptFile = std::string());

// The start of a new game: the play data takes the heroine's names, the
// main scenario scene replaces `from` and its conductor starts on the
// settings' start script (or `scriptFile` when given) from its first line.
// The scene is initialised at once, so the script's first page is read in
// this frame. False, logged, when the script does not open or no scenario
// scene could be made (`from` stays current and the names are kept all the
// same).
bool StartNewGame(Scene* from, const std::string& givenName, const std::string& familyName,
                  const std::string& scriptFile = std::string());

} // namespace Scenes
