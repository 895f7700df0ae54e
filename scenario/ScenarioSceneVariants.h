#pragma once

#include <string>

#include "scenario/ScenarioScene.h"

namespace Scenes {

// The main game's scenario scene: the game's own message windows (their
// page-end icon follows the four souls) for every settings entry but the
// backlog's.
class VessaneScenarioScene : public ScenarioScene {
public:
    static constexpr const char* SceneName = "VessaneScenarioScene";

protected:
    TextBoxChoice ChooseTextBox(const std::string& type) override;
};

// The replay of a book entry: one vertically written window, "dialogue",
// styled by the "book_dialogue" entry. Back leads to the gallery that opened
// it, else to a new book gallery.
class BookScene : public ScenarioScene {
public:
    static constexpr const char* SceneName = "BookScene";
    static constexpr const char* GalleryName = "SpecialBookScene";

    void ExitScenario() override;

protected:
    TextBoxChoice ChooseTextBox(const std::string& type) override;
};

// The replay of a side story: the memory windows stand in for the main
// ones under the main names, so the script's commands address them as
// usual. Back leads to the side-story list that opened it, else to a new
// one.
class MemoryScene : public ScenarioScene {
public:
    static constexpr const char* SceneName = "MemoryScene";
    static constexpr const char* GalleryName = "SpecialSubScenarioScene";

    // A replay must not leave the main game's jump button locked.
    void Finalize() override;
    void ExitScenario() override;

protected:
    TextBoxChoice ChooseTextBox(const std::string& type) override;
};

} // namespace Scenes
