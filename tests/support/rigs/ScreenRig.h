#pragma once

#include <ostream>
#include <string>

#include "util/Point.h"

#include "controls/Control.h"
#include "objects/LayoutObject.h"
#include "platform/InputDevice.h"
#include "platform/MoviePlayer.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace Utility {
// Texture positions in failure messages.
inline void PrintTo(const Point& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }
} // namespace Utility

namespace Testing {

// The game screens on the scenario rig: the whole engine headless on the
// demo game, a screen made by name and made current, clicks on the children
// of its layout, movies run to their end frame by frame.
class ScreenRig : public ScenarioRig {
public:
    // The game's own title follows a script's end, as in the game.
    explicit ScreenRig(const SceneCreators& scenes = {}) : ScenarioRig(scenes, false) {}

protected:
    // On another built game (the packed copy) or a save home that outlives
    // the rig.
    ScreenRig(const SceneCreators& scenes, const std::filesystem::path& game, const std::filesystem::path& saveHome)
        : ScenarioRig(scenes, false, game, saveHome)
    {
    }

public:

    // Makes the scene by name; called from `caller` when given, else switched to.
    template <class T> T* Open(const std::string& name, Scenes::Scene* caller = nullptr)
    {
        Scenes::Scene* made = Manager().CreateScene(name);
        if (made == nullptr)
            return nullptr;
        if (caller != nullptr)
            Manager().CallScene(made, caller);
        else
            Manager().SwitchScene(made, Manager().GetCurrentScene());
        return dynamic_cast<T*>(made);
    }
    // Frames until the cross-fade of the last hand-over is gone, and one
    // more: while it runs no screen acts on input, and input is read before
    // the frame's update that ends it.
    void Settle()
    {
        FrameUntil(
            [&] {
                return Manager().GetOverlay().FindInLayer(Scenes::SceneManager::SnapshotLayer,
                                                          Scenes::SceneManager::SnapshotName) == nullptr;
            },
            60);
        Frame();
    }
    Scenes::Scene* Current() const { return Manager().GetCurrentScene(); }
    template <class T> T* CurrentAs() const { return dynamic_cast<T*>(Current()); }
    // The current scene's class, as a short name for tables of hand-overs.
    std::string CurrentName() const;

    // The centre of a child of the current layout (in game pixels).
    bool ChildCentre(const std::string& name, int& x, int& y) const
    {
        const Objects::Object* child = Current() != nullptr ? Current()->GetLayout().FindChild(name) : nullptr;
        if (child == nullptr)
            return false;
        x = static_cast<int>(child->x) + child->GetWidth() / 2;
        y = static_cast<int>(child->y) + child->GetHeight() / 2;
        return true;
    }
    // Clicks a child of the current layout and runs the two frames that
    // deliver the press and the release. False when there is no such child.
    bool ClickChild(const std::string& name)
    {
        int x = 0, y = 0;
        if (!ChildCentre(name, x, y))
            return false;
        Click(x, y);
        Frame(2);
        return true;
    }
    // Answers the open question, which must have that name, and runs the
    // frame that delivers the answer. False when no such question is open.
    bool AnswerDialog(const std::string& dialog, int result);
    // The texture position a picture child of a layout shows, in pixels;
    // (-1, -1) for a child that is not a picture with a board.
    static Utility::Point SourceOf(Objects::LayoutObject& layout, const std::string& child);
    // The pointer stands at a game point (the window has the game's size).
    static void Move(int x, int y) { Platform::InputDevice::Get().OnPointer(x, y); }
    // Stops the player's clock and steps it to the end: the end report comes
    // from the movie itself, not from waiting.
    static void EndMovie(Platform::MoviePlayer& player)
    {
        player.Stop();
        for (int i = 0; i < 10000 && player.StepFrame(); ++i) {
        }
    }
};

} // namespace Testing
