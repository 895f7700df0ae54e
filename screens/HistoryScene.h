#pragma once

#include <array>
#include <memory>
#include <string>

#include "objects/HistoryTextBox.h"
#include "screens/HistoryDataParts.h"
#include "screens/ScrollListScene.h"

namespace SQLite {
class PreparedStatement;
}

namespace Scenes {

// The backlog: four records at a time over a capture of the paused scenario,
// with the voice of a record replayed, a monologue read again in the
// screen's own window, and the game returned to the end of an earlier page.
class HistoryScene : public ScrollListScene {
public:
    static constexpr int EntryCount = 4;

    HistoryScene();
    ~HistoryScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;

    void OnVoice(Controls::Control* sender);
    void OnReturn(Controls::Control* sender);
    void OnMonologue(Controls::Control* sender);
    void Refresh() override;
    // False when the game did not go back to the checkpoint.
    bool ReturnToPoint(int checkpointId);
    void AddSceneBack();

    int GetFirst() const { return GetOffset(); }
    int GetCount() const { return m_count; }
    HistoryDataParts& Entry(int index) { return m_entries[static_cast<size_t>(index)]; }
    Objects::HistoryTextBox& GetTextBox() { return m_textBox; }
    bool HasTextBox() const { return m_hasTextBox; }
    const std::string& GetVoicePlayed() const { return m_voicePlayed; }

private:
    void BindEntries();
    void SetUpTextBox();
    void LoadDefaultIcon();
    void FillEntry(SQLite::PreparedStatement* statement, HistoryDataParts& entry, const std::string& speaker,
                   const std::string& voice, const std::string& text);
    // The list stays still while the window is open.
    bool CanScroll() const override;
    // The window's state; hidden when there is none.
    int BoxState() const;
    void CloseBox();

    std::array<HistoryDataParts, EntryCount> m_entries;
    int m_count = 0;
    Objects::HistoryTextBox m_textBox;
    bool m_hasTextBox = false;
    bool m_noBoxLogged = false;
    bool m_swallowRelease = false;
    HistoryDataParts::Position m_defaultPicture{0, 0};
    std::string m_voicePlayed;
};

} // namespace Scenes
