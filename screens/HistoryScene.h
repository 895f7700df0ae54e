#pragma once

#include <array>
#include <memory>
#include <string>

#include "controls/Control.h"
#include "objects/HistoryTextBox.h"
#include "objects/LayoutObject.h"
#include "objects/Text.h"
#include "scenario/ScenarioMenuScreens.h"
#include "scene/Scene.h"

namespace Controls {
class Scrollbar;
}
namespace Objects {
class BoardObject;
}
namespace SQLite {
class PreparedStatement;
}

namespace Scenes {

// One entry of the backlog screen: a record's speaker picture, name and
// text with its voice and return buttons, a monologue's button, or the mark
// of an earlier return.
class HistoryDataParts : public Controls::Control {
public:
    struct Position {
        int u = -1;
        int v = -1;
    };

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // Moves the layout's children and the two texts by the entry's place.
    void Offset(float dx, float dy);
    void ApplyKind();

    int recordNumber = 0;
    std::string voice;
    std::string speaker;
    std::string text;
    Position picture;
    Position defaultPicture;

    Objects::LayoutObject& GetEntryLayout() { return m_layout; }
    Objects::Text& GetName() { return m_name; }
    Objects::Text& GetBody() { return m_body; }

private:
    void ShowMonologue();
    void ShowSceneBack();
    void ShowEntry();
    void SetShown(const char* childPart, bool shown);

    Objects::LayoutObject m_layout;
    Objects::Text m_name;
    Objects::Text m_body;
};

// The backlog: four records at a time over a capture of the paused scenario,
// with the voice of a record replayed, a monologue read again in the
// screen's own window, and the game returned to the end of an earlier page.
class HistoryScene : public Scene, public IBackgroundScreen {
public:
    static constexpr int EntryCount = 4;

    HistoryScene();
    ~HistoryScene() override;

    void SetBackground(std::unique_ptr<Objects::BoardObject> background) override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;
    void OnWheel(int delta) override;

    void OnPageUp(Controls::Control* sender);
    void OnLineUp(Controls::Control* sender);
    void OnLineDown(Controls::Control* sender);
    void OnPageDown(Controls::Control* sender);
    void OnVoice(Controls::Control* sender);
    void OnReturn(Controls::Control* sender);
    void OnMonologue(Controls::Control* sender);
    void OnScroll(Controls::Control* sender);
    void Refresh();
    // False when the game did not go back to the checkpoint.
    bool ReturnToPoint(int checkpointId);
    void AddSceneBack();
    void UpdateScrollbar(int first);

    int GetFirst() const { return m_first; }
    int GetCount() const { return m_count; }
    HistoryDataParts& Entry(int index) { return m_entries[static_cast<size_t>(index)]; }
    Objects::HistoryTextBox& GetTextBox() { return m_textBox; }
    bool HasTextBox() const { return m_hasTextBox; }
    const std::string& GetVoicePlayed() const { return m_voicePlayed; }

private:
    void BindScrollButtons();
    void BindScrollbar();
    void BindEntries();
    void SetUpTextBox();
    void LoadDefaultIcon();
    void FillEntry(SQLite::PreparedStatement* statement, HistoryDataParts& entry, const std::string& speaker,
                   const std::string& voice, const std::string& text);
    int MaxFirst() const;
    void ScrollTo(int first);
    // The window's state; hidden when there is none.
    int BoxState() const;
    void CloseBox();

    std::array<HistoryDataParts, EntryCount> m_entries;
    int m_first = 0;
    int m_count = 0;
    Controls::Scrollbar* m_scrollbar = nullptr;
    Objects::HistoryTextBox m_textBox;
    bool m_hasTextBox = false;
    bool m_noBoxLogged = false;
    bool m_swallowRelease = false;
    std::unique_ptr<Objects::BoardObject> m_background;
    HistoryDataParts::Position m_defaultPicture{0, 0};
    std::string m_voicePlayed;
};

} // namespace Scenes
