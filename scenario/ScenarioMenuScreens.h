#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Objects {
class BoardObject;
}

namespace Scenes {

// What the scenario scene prepares on the menu screens it opens over itself.
// A screen registered under a menu name implements the interface of its
// kind; a scene of another class is opened unprepared, or not at all where
// it could not work without the preparation.

// "SaveLoadScene": 0 saves, 1 loads.
class ISaveLoadScreen {
public:
    // The question a save that could not be written shows, on the save
    // screen and after a quick save alike.
    static constexpr const char* SaveErrorDialog = "SaveError";
    static constexpr const char* SaveErrorText = "セーブできませんでした。";

    virtual ~ISaveLoadScreen() = default;
    virtual void SetMode(int mode) = 0;
};

// "HistoryScene" and "QuickLoadScene": a capture of the scenario screen to
// draw under the screen's own pictures. The screen owns the board object.
class IBackgroundScreen {
public:
    virtual ~IBackgroundScreen() = default;
    virtual void SetBackground(std::unique_ptr<Objects::BoardObject> background) = 0;
};

// "EventGraphicScene": the event picture the scenario shows, at a page, in
// hot-spot mode (1).
class IEventGraphicScreen {
public:
    virtual ~IEventGraphicScreen() = default;
    virtual void Open(const std::string& eventGraphic, std::int32_t page) = 0;
    virtual void SetOpenedFromScenario() = 0;
    virtual void SetMode(int mode) = 0;
};

} // namespace Scenes
