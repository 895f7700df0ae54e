#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/SaveManager.h"
#include "scenario/ScenarioConductor.h"
#include "scene/Scene.h"

namespace Objects {
class TextBox;
}

namespace Scenes {

// The scene that plays a scenario: its message windows by name with one
// current window, the conductor, and the fields the wait states read (the
// pending toolbar button, the voice-target layers). Its update runs the
// layers, the current window and the conductor; its input goes to the
// conductor. It hands the delayed commands to the save manager.
class ScenarioScene : public Scene, public IO::IPlayStateParticipant {
public:
    using TextBoxTable = std::map<std::string, std::unique_ptr<Objects::TextBox>>;

    ScenarioScene();
    ~ScenarioScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;

    // One window per settings TextBox entry but "history" (the backlog's),
    // in file order; the first of a name keeps it.
    virtual void CreateTextBoxes();
    void DeleteTextBoxes();
    Objects::TextBox* GetCurrentTextBox() const;
    Objects::TextBox* FindTextBox(const std::string& name) const;
    const TextBoxTable& GetTextBoxes() const { return m_textBoxes; }
    Scenario::ScenarioConductor& GetConductor() { return m_conductor; }

    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnRightButtonDown(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;
    void OnWheel(int delta) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // IO::IPlayStateParticipant: the delayed commands, and the pictures and
    // effects of the layers as rows; rebuilding the objects and effects and
    // the resume at the saved line are the load hooks' to fill.
    bool SaveDelayedCommands(SQLite::Connection& connection, int id) override;
    bool SaveObjects(SQLite::Connection& connection, int id) override;
    std::string GetCurrentTextBoxName() const override { return currentTextBoxName; }
    void PrepareLoad() override {}
    void ClearObjects() override {}
    void LoadDelayedCommands(SQLite::Connection& connection, int id) override;
    void LoadObjects(SQLite::Connection&, int) override {}
    void LoadEffects(SQLite::Connection&, int) override {}
    void ResumeFromPlayData() override {}
    // A loaded save starts with an empty backlog.
    void ClearBacklog() override;

    std::string currentTextBoxName;
    // A toolbar button waiting to be carried out; "_diciding_" while its
    // click animation runs.
    std::string pendingButton;
    // The layers whose characters follow the page's voice by lip sync.
    std::string voiceTarget;
    // 1 while the script wants the message window shown: only then may the
    // player show a hidden window again.
    int scriptTextBoxFlag = 1;

private:
    void DrawLayer(int layer);

    TextBoxTable m_textBoxes;
    Scenario::ScenarioConductor m_conductor;
};

} // namespace Scenes
