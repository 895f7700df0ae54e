#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "debug/DebugManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace Controls {
class Button;
}
namespace Objects {
class Object;
}
namespace Utility {
struct Point;
}

namespace Scenes {

// The Enter keys (main and numeric pad) by their key codes.
bool IsEnterKey(int key);

// Takes the frame's one input: true once per frame, for the first handler
// that asks, so that a click and a key in one frame act on one scene only.
bool TakeInput();

// The path of a resource below a folder kind, as the game's files name it
// ("UI\\fiction.png"): matched without regard to case; a name reaching
// outside its folder ("..", absolute) is refused with a logged error and
// gives an empty string. A file that does not exist gives the path it was
// looked for at, so the opener's own error names it.
std::string ResourcePath(int folderKind, const std::string& name);

// The file of the movie "name": "<name>.dat" of the movie folder, resolved
// as ResourcePath resolves it.
std::string MovieFilePath(const std::string& name);

// Has "<name>.dat" of the movie folder opened ahead, its first frame decoded,
// for the screen that plays it next: a screen calls it while it is shown for
// a while (a notice, a movie, an idle menu) before the movie screen comes.
void PrepareMovie(const std::string& name);

// A numbered control's name: a printf format with one int ("save_load_%02d").
std::string NumberedName(const char* format, int number);

// Reads back the number of a name made with a prefix and a zero-padded
// number ("save_load_item_%02d"): the whole name, at least `digits` digits
// and nothing after them. False for anything else.
bool ReadNumberedName(std::string_view name, std::string_view prefix, int digits, int& number);

// A family of numbered buttons in a scene's layout, numbers 1 to `count`:
// `name` makes the name of a number, and each button the layout holds is
// handed to `apply` with its number; a missing one is passed over.
void ForEachNumberedButton(Scene& scene, int count, const std::function<std::string(int)>& name,
                           const std::function<void(Controls::Button&, int)>& apply);

// Checks the family's button numbered `checked` and unchecks the others; a
// number outside 1 to `count` unchecks them all.
void CheckNumberedButton(Scene& scene, int count, const std::function<std::string(int)>& name, int checked);

// Sets the enabled flag of every button of the family.
void EnableNumberedButtons(Scene& scene, int count, const std::function<std::string(int)>& name, bool enabled);

// Whether the cursor lies in the rectangle of an area child placed at
// (left, top): the child's width and height, right and bottom edges outside.
// False without the child.
bool HitsArea(const Objects::Object* area, int left, int top, const Utility::Point* cursor);

// The hand pointer over a row that a click acts on.
void RequestHandCursor();

// A scene the caller no longer wants (made by name, never current).
void DiscardScene(Scene* scene);

// A scene made by name as a given class: null, logged, when the name is not
// registered or made a scene of another class (which is then discarded).
template <class T> T* CreateSceneAs(const std::string& name)
{
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return nullptr;
    Scene* made = manager->CreateScene(name);
    if (made == nullptr) {
        Debug::DebugManager::Log("scene not registered: " + name + "\n");
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(made);
    if (typed == nullptr) {
        Debug::DebugManager::Log("scene of an unexpected class: " + name + "\n");
        DiscardScene(made);
    }
    return typed;
}

// Switches from `from` to a new scene of the name; false (logged) when none
// could be made.
bool SwitchToNamedScene(Scene* from, const std::string& name);

// Loads a screen's layout into the scene, visible at the given alpha (a
// screen that fades in starts at 0). A missing layout is logged as
// "<scene>: layout <name> missing"; the screen decides what it does without.
bool LoadScreenLayout(Scene& scene, const char* sceneName, const char* layout, int alpha = 255);

} // namespace Scenes
