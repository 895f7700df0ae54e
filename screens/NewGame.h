#pragma once

namespace Scenes {

class Scene;

// The heroine's given name until the player types one.
inline constexpr const char* DefaultGivenName = "ひより";

// Replaces `from` with the main scenario scene and starts its conductor on
// the settings' start script from its first line. The scene is initialised
// at once, so the script's first page is read in this frame. False, logged,
// when no scenario scene could be made (`from` stays current).
bool StartNewGame(Scene* from);

} // namespace Scenes
