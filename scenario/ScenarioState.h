#pragma once

#include "scenario/ScriptCommand.h"
#include "util/Point.h"

namespace Objects {
class TextBox;
}
namespace Scenes {
class ScenarioScene;
}

namespace Scenario {

class ScenarioConductor;

// One kind of wait between two runs of the executor. Every frame the
// conductor calls the update of the play mode (Normal, Auto, or one of the
// skip modes); the answer is the next state id. Input reaches the current
// state through the conductor.
class IScenarioState {
public:
    IScenarioState() = default;
    virtual ~IScenarioState() = default;
    IScenarioState(const IScenarioState&) = delete;
    IScenarioState& operator=(const IScenarioState&) = delete;

    virtual void Enter(Scenes::ScenarioScene& scene) = 0;
    virtual void Leave(Scenes::ScenarioScene& scene) = 0;
    virtual ScenarioStateId Update(Scenes::ScenarioScene& scene) = 0;
    virtual ScenarioStateId UpdateAuto(Scenes::ScenarioScene& scene) = 0;
    // SkipRead, SkipAll and Jump.
    virtual ScenarioStateId UpdateSkip(Scenes::ScenarioScene& scene) = 0;
    virtual void Draw(Scenes::ScenarioScene& scene) = 0;

    virtual void OnLeftButtonDown(Scenes::ScenarioScene&, const Utility::Point&) {}
    virtual void OnLeftButtonUp(Scenes::ScenarioScene&, const Utility::Point&) {}
    virtual void OnRightButtonDown(Scenes::ScenarioScene&, const Utility::Point&) {}
    virtual void OnRightButtonUp(Scenes::ScenarioScene&, const Utility::Point&) {}
    virtual void OnWheel(Scenes::ScenarioScene&, int) {}
    virtual void OnMouseMove(Scenes::ScenarioScene&, const Utility::Point&) {}
    virtual void OnKeyDown(Scenes::ScenarioScene&, int) {}
    virtual void OnKeyUp(Scenes::ScenarioScene&, int) {}
};

// The common ground of the seven states of the scenario's waits: nothing on
// Enter, Leave and Draw, Auto and skip as Normal, and the left button and
// mouse moves handed to the current window (its toolbar and glossary links)
// while it is shown and not locked.
class BoxForwardingState : public IScenarioState {
public:
    void Enter(Scenes::ScenarioScene&) override {}
    void Leave(Scenes::ScenarioScene&) override {}
    ScenarioStateId UpdateAuto(Scenes::ScenarioScene& scene) override { return Update(scene); }
    ScenarioStateId UpdateSkip(Scenes::ScenarioScene& scene) override { return Update(scene); }
    void Draw(Scenes::ScenarioScene&) override {}

    void OnLeftButtonDown(Scenes::ScenarioScene& scene, const Utility::Point& point) override;
    void OnLeftButtonUp(Scenes::ScenarioScene& scene, const Utility::Point& point) override;
    void OnMouseMove(Scenes::ScenarioScene& scene, const Utility::Point& point) override;

protected:
    // The current window when it takes the player's input now; null otherwise.
    static Objects::TextBox* ForwardingBox(Scenes::ScenarioScene& scene);
    static ScenarioConductor& Conductor(Scenes::ScenarioScene& scene);
    // Stops the page's voice and forgets it.
    static void StopVoice(Objects::TextBox& box);
};

// A state that waits for the player: a left release the toolbar does not
// take, the wheel or an Enter key records a click, which only the Normal
// update reads.
class ClickWaitState : public BoxForwardingState {
public:
    void Enter(Scenes::ScenarioScene&) override { click = 0; }
    void Leave(Scenes::ScenarioScene&) override { click = 0; }
    void OnLeftButtonUp(Scenes::ScenarioScene& scene, const Utility::Point& point) override;
    void OnWheel(Scenes::ScenarioScene& scene, int delta) override;
    void OnKeyDown(Scenes::ScenarioScene& scene, int key) override;

    int click = 0;
};

} // namespace Scenario
