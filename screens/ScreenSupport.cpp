/*
 * Helpers shared by the screens: taking input, building resource and movie paths, naming and
 * finding numbered controls, hit-testing the cursor, and creating and switching scenes through the
 * scene manager. Numbered names are built with a printf format and read back with their prefix, so
 * a button's handler can find its number in its own name.
 */
#include "screens/ScreenSupport.h"

#include <cstdio>

#include "controls/Button.h"
#include "data/FileManager.h"
#include "graphics/DirectXGraphics.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "input/MouseDecorater.h"
#include "util/Point.h"

namespace Scenes {

bool IsEnterKey(int key) { return key == Input::DIK_RETURN || key == Input::DIK_NUMPADENTER; }

bool TakeInput()
{
    Input::InputManager* input = Input::InputManager::GetInstance();
    // Without an input manager, every caller gets the input.
    if (input == nullptr)
        return true;
    if (input->inputAvailable == 0)
        return false;
    // The flag is cleared here, so any later caller in the same frame gets false.
    input->inputAvailable = 0;
    return true;
}

std::string ResourcePath(int folderKind, const std::string& name)
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    if (files == nullptr)
        return std::string();
    std::string relative;
    // A refused name is logged and gives an empty path instead of a path outside the folder.
    if (!IO::FileManager::NormalizeResourceName(name, relative)) {
        Debug::DebugManager::Log("resource name refused: " + name + "\n");
        return std::string();
    }
    return files->ResolvePath(files->GetPath(folderKind) + relative);
}

void PrepareMovie(const std::string& name)
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Platform::MoviePrefetch* movies = graphics != nullptr ? graphics->GetMoviePrefetch() : nullptr;
    // Nothing is prepared without a prefetcher or a name.
    if (movies == nullptr || name.empty())
        return;
    const std::string path = MovieFilePath(name);
    if (!path.empty())
        movies->Prepare(path);
}

std::string MovieFilePath(const std::string& name)
{
    return ResourcePath(static_cast<int>(IO::FolderKind::Movie), name + ".dat");
}

std::string NumberedName(const char* format, int number)
{
    char name[128];
    // snprintf cuts the name to 127 characters if the format would produce more.
    std::snprintf(name, sizeof name, format, number);
    return name;
}

bool ReadNumberedName(std::string_view name, std::string_view prefix, int digits, int& number)
{
    // The length and prefix are checked first: "save_load_item_07" with prefix "save_load_item_"
    // and two digits gives 7, while "save_load_7" with two digits is too short.
    if (name.size() < prefix.size() + static_cast<size_t>(digits) || name.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view rest = name.substr(prefix.size());
    // Nine digits at most, so that the value stays inside an int.
    if (rest.size() > 9)
        return false;
    int value = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9')
            return false;
        // With at most nine digits the largest value is 999999999, below the int maximum of
        // 2147483647, so multiplying by ten cannot overflow.
        value = value * 10 + (c - '0');
    }
    number = value;
    return true;
}

void ForEachNumberedButton(Scene& scene, int count, const std::function<std::string(int)>& name,
                           const std::function<void(Controls::Button&, int)>& apply)
{
    // The cast skips any child of that name that is not a button.
    for (int n = 1; n <= count; ++n)
        if (auto* button = dynamic_cast<Controls::Button*>(scene.GetLayout().FindChild(name(n))))
            apply(*button, n);
}

void CheckNumberedButton(Scene& scene, int count, const std::function<std::string(int)>& name, int checked)
{
    ForEachNumberedButton(scene, count, name,
                          [checked](Controls::Button& button, int n) { button.SetChecked(n == checked ? 1 : 0); });
}

void EnableNumberedButtons(Scene& scene, int count, const std::function<std::string(int)>& name, bool enabled)
{
    ForEachNumberedButton(scene, count, name,
                          [enabled](Controls::Button& button, int) { button.enabled = enabled ? 1 : 0; });
}

bool HitsArea(const Objects::Object* area, int left, int top, const Utility::Point* cursor)
{
    if (area == nullptr || cursor == nullptr)
        return false;
    // The right and bottom edges are outside: an area 100 wide placed at left 20 is hit for x from
    // 20 to 119.
    return cursor->x >= left && cursor->x < left + area->GetWidth() && cursor->y >= top &&
           cursor->y < top + area->GetHeight();
}

void RequestHandCursor()
{
    if (SceneManager* scenes = SceneManager::GetInstance(); scenes != nullptr && scenes->GetMouseDecorater() != nullptr)
        scenes->GetMouseDecorater()->SetCursorKind(Input::MouseDecorater::Hand);
}

void DiscardScene(Scene* scene)
{
    // The scene is queued for deletion with the scene manager rather than deleted at once.
    if (SceneManager* manager = SceneManager::GetInstance())
        manager->QueueDeletion(scene);
}

bool SwitchToNamedScene(Scene* from, const std::string& name)
{
    SceneManager* manager = SceneManager::GetInstance();
    Scene* next = manager != nullptr ? manager->CreateScene(name) : nullptr;
    if (next == nullptr) {
        Debug::DebugManager::Log("scene not registered: " + name + "\n");
        return false;
    }
    manager->SwitchScene(next, from);
    return true;
}

bool LoadScreenLayout(Scene& scene, const char* sceneName, const char* layout, int alpha)
{
    Objects::LayoutObject& own = scene.GetLayout();
    const bool loaded = own.Load(layout);
    // Visibility and alpha are set even when the layout did not load.
    own.visible = 1;
    own.alpha = alpha;
    if (!loaded)
        Debug::DebugManager::LogF("%s: layout %s missing\n", sceneName, layout);
    return loaded;
}

} // namespace Scenes
