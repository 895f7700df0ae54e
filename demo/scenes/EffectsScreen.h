#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "objects/ObjectRef.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/SetCommand.h"

namespace Effects { class Effect; }
namespace Objects { class Text; }

namespace Demo {

// Every screen effect of the engine, one row per registered name, tried over
// a background on "背景下" and a character on "立ち絵左". It is a scenario
// scene playing a short script of its own, so the effects get an owning scene
// and a message window as in play. Opened from the start scene with F8.
//
// Keys: Up and Down choose a row (Page Up and Page Down a page), Enter or
// Space starts its effect with a sample argument and position; a second
// press stops it as a script would: "off" for the effects that run until
// told, the End tag of a transition, a clear for the rest. Escape goes back.
class EffectsScreen : public Scenes::ScenarioScene {
public:
    static constexpr const char* SceneName = "EffectsScreen";
    static constexpr const char* ScriptName = "effects_screen";

    // How a started row is stopped.
    enum class Stop { Clear, Off, EndTag };

    struct Row {
        std::string name;
        std::string argument;
        std::string position;
        Stop stop = Stop::Clear;
        std::string endName; // the End tag of a transition's Start
        Objects::ObjectRef<Effects::Effect> effect;
        bool started = false;
    };

    void Initialize() override;
    void Finalize() override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;

    const std::vector<Row>& GetRows() const { return m_rows; }
    size_t GetSelected() const { return m_selected; }
    // Starts the row's effect, or stops it when it was started.
    void Press(size_t row);

private:
    void BuildRows();
    void PlacePictures();
    void Select(size_t row);
    void ShowRows();
    // What the scenario's effect tag does: the effect by its name, made and
    // placed on its layer of this scene. Null when it could not be made or
    // placed.
    Effects::Effect* RunEffect(const std::string& name, const std::string& argument, const std::string& position);
    static bool Handles(int key);

    std::vector<Row> m_rows;
    size_t m_selected = 0;
    Objects::Text* m_list = nullptr;
    Scenario::SetCommand m_set;
};

} // namespace Demo
