#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveManager.h"
#include "graphics/MovableCamera.h"
#include "objects/LayoutObject.h"
#include "objects/TipsBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/commands/PlayStateObjects.h"
#include "scene/Scene.h"

namespace Objects {
class TextBox;
}
namespace Controls {
class Control;
}

namespace Scenes {

// The scene that plays a scenario: its message windows by name with one
// current window, the conductor, the glossary popup, the movable camera of
// the picture layers, the event-picture buttons, the choices collected for
// the next choice, the toolbar with the menu screens it opens over the scene,
// and the play modes. Its own input handling (the popup, the window's hiding
// and showing, leaving auto and skip) runs before the conductor's wait state
// gets the event. It is the save manager's participant while it plays.
class ScenarioScene : public Scene, public IO::IPlayStateParticipant {
public:
    using TextBoxTable = std::map<std::string, std::unique_ptr<Objects::TextBox>>;

    // One choice collected by "case" for the next choice.
    struct CaseItem {
        virtual ~CaseItem() = default;
        // The caption.
        std::string value;
        // The label the script continues at when the choice is taken.
        std::string block;
        // Play variables separated by ";".
        std::string name;
        std::int32_t point = 0;
        // Passed to the choice list with the caption.
        std::string argument;
    };

    // The pending button while a click animation runs.
    static constexpr const char* kDeciding = "_diciding_";
    // A click animation that has not completed after this many updates is
    // given up (its layout stopped being updated).
    static constexpr int kDecidingLimit = 60;
    static constexpr const char* kJumpBoardName = "_jumpboard_";
    static constexpr const char* kEventGraphicButton = "tb_CGClick";
    // The banner ("Adv/<name>.png") that tells the player a quick save was made.
    static constexpr const char* kQuickSaveBanner = "quicksave";

    ScenarioScene();
    ~ScenarioScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnDeactivate() override;
    void OnActivate() override;
    bool PlaysScenario() const override { return true; }

    // The windows of the settings TextBox entries, in file order, each as
    // ChooseTextBox makes it; the first of a name keeps it.
    void CreateTextBoxes();
    void DeleteTextBoxes();
    Objects::TextBox* GetCurrentTextBox() const;
    Objects::TextBox* FindTextBox(const std::string& name) const;
    const TextBoxTable& GetTextBoxes() const { return m_textBoxes; }
    Scenario::ScenarioConductor& GetConductor() { return m_conductor; }
    Drawing::MovableCamera& GetMovableCamera() { return m_movableCamera; }
    Objects::TipsBox& GetTipsBox() { return m_tipsBox; }
    Objects::LayoutObject& GetEventGraphicButtons() { return m_eventGraphicButtons; }

    void ClearCaseItems();

    // The window: shown again (left release), toggled (right press), hidden
    // (right release, the toolbar's close). None acts on a locked window.
    virtual void ToggleTextBox();
    virtual void ShowTextBox();
    void HideTextBox();
    // A glossary link under the point opens its tip.
    void OpenTipsAt(const Utility::Point& point);

    // Carries out a toolbar button; waits while the popup is open.
    virtual void OnToolbarButton(const std::string& buttonName);
    // Back to the parent scene, or to a new title.
    virtual void ExitScenario();
    void OpenSaveScreen();
    void OpenLoadScreen();
    void OpenWordScreen();
    void OpenHistoryScreen();
    void OpenStatusScreen();
    void OpenConfigScreen();
    void OpenQuickLoadScreen();
    void OpenEventGraphicScreen();
    // The quick-save button: a save that fails shows the save screen's error
    // question.
    void QuickSave();

    // Play modes. True when auto or skip mode ended here (the input is then
    // consumed).
    bool StopAutoSkip();
    void ToggleAuto();
    void ToggleSkip();
    void StartSkip();
    void StartJump();
    // The jump reached a choice or a scene; the caller sets the mode.
    void StopJump();
    void SetAutoSkipButtons(bool autoChecked, bool skipChecked);
    void ResetPlayModeIndicators();

    // The event-picture buttons shown at full alpha for that page.
    void EnableEventGraphicButton(std::int32_t page);
    // The event-picture button withdrawn (the script's event ended).
    void DisableEventGraphicButton() { m_eventGraphicButtons.visible = 0; }
    // Whether the shown event-picture buttons take a left release there.
    bool EventGraphicButtonTakesClick(const Utility::Point& cursor) const
    {
        return m_eventGraphicButtons.visible == 1 && m_eventGraphicButtons.ButtonTakesClick(cursor);
    }
    void LoadEventGraphicButtons();

    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnRightButtonDown(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;
    void OnWheel(int delta) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // IO::IPlayStateParticipant
    bool SaveDelayedCommands(SQLite::Connection& connection, int id) override;
    bool SaveObjects(SQLite::Connection& connection, int id) override;
    std::string GetCurrentTextBoxName() const override { return currentTextBoxName; }
    bool CanResume(const std::string& scriptFile) const override;
    void PrepareLoad() override;
    void ClearObjects() override;
    void LoadDelayedCommands(SQLite::Connection& connection, int id) override;
    void LoadObjects(SQLite::Connection& connection, int id) override;
    void LoadEffects(SQLite::Connection& connection, int id) override;
    bool ResumeFromPlayData() override;
    // A loaded save starts with an empty backlog.
    void ClearBacklog() override;

    std::string currentTextBoxName;
    // A toolbar button waiting to be carried out; kDeciding while its click
    // animation runs.
    std::string pendingButton;
    // The layers whose characters follow the page's voice by lip sync.
    std::string voiceTarget;
    // 1 while the script wants the window shown: only then can the player
    // show a hidden window again.
    std::int32_t scriptTextBoxFlag = 0;
    // The page handed to the event-picture viewer.
    std::int32_t eventGraphicPage = 0;
    std::vector<std::unique_ptr<CaseItem>> caseItems;

protected:
    // The window a settings entry of this type becomes and the name the
    // commands address it by; no window for an entry the scene leaves out.
    struct TextBoxChoice {
        std::unique_ptr<Objects::TextBox> box;
        std::string name;
    };
    // A plain window named by its type, for every type but "history" (the
    // backlog's).
    virtual TextBoxChoice ChooseTextBox(const std::string& type);
    // Leaves for the parent scene, else for a new scene of that name, else
    // (logged) for a new title.
    void LeaveFor(const char* sceneWithoutParent);

private:
    void DrawLayer(int layer);
    bool IsPopupOpen() const { return m_tipsBox.state != Objects::TipsBox::Hidden; }
    // Neither a choice (4) nor a child scene (8) is waited for.
    bool OutsideChoiceAndScene() const;
    // The jump button enabled unless a choice is open.
    void SetUpJumpButton(Objects::TextBox& box) const;
    void SetModeChildren(const char* suffix, int flag);
    // The release of the press that ended auto or skip mode: consumed and
    // nothing else.
    bool SwallowReleaseOfModeEnd(int button);
    void ForwardToEventGraphicButtons(void (Input::IMouseListener::*handler)(const Utility::Point*),
                                      const Utility::Point* cursor);
    void OnEventGraphicButtonPressed(Controls::Control* sender);
    void OnEventGraphicButtonClicked(Controls::Control* sender);
    // The script's lines before `line`: false when it cannot be opened; sets
    // `voiceBefore` when the last of them is a voice, `pastEnd` when the
    // file ends first.
    bool ReadLinesBefore(const std::string& scriptFile, std::int32_t line, bool& voiceBefore, bool& pastEnd) const;
    // A created menu screen is called over this scene.
    void CallMenuScreen(Scene* screen);
    // "SaveLoadScene" in save (0) or load (1) mode.
    void OpenSaveLoadScreen(int mode);
    // A screen that draws a capture of this one; not opened without it.
    void OpenBackgroundScreen(const char* name);
    // The auto and skip buttons checked as the play mode says.
    void SetButtonsForMode();

    TextBoxTable m_textBoxes;
    Scenario::ScenarioConductor m_conductor;
    Objects::TipsBox m_tipsBox;
    Drawing::MovableCamera m_movableCamera;
    Objects::LayoutObject m_eventGraphicButtons;
    // The pictures of the objects a load cleared, until it rebuilt them.
    Scenario::PictureHold m_pictureHold;
    int m_decidingUpdates = 0;
    static constexpr int kLeftButton = 0;
    static constexpr int kRightButton = 1;
    // The mouse button whose press ended auto or skip mode: its release
    // belongs to that press and reaches neither the page nor a button, or
    // the AUTO button would switch auto straight back on. -1 when none.
    int m_modeEndingButton = -1;
};

} // namespace Scenes
