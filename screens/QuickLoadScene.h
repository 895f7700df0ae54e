#pragma once

#include <memory>
#include <vector>

#include "scenario/ScenarioMenuScreens.h"
#include "scene/Scene.h"
#include "screens/QuickLoadPlayData.h"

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

// The quick-load list over a capture of the paused scenario: a scrolling
// column of the quick saves of the ring (ids 100 to 200), the one made last
// marked, and the one the player picks loaded into the scenario scene.
class QuickLoadScene : public Scene, public IBackgroundScreen {
public:
    static constexpr int FirstId = 100;
    // The ring's ids 100 to 200.
    static constexpr int ListSize = 101;
    static constexpr const char* LoadErrorDialog = "LoadError";
    static constexpr const char* LoadErrorText = "ロードできませんでした。";

    QuickLoadScene();
    ~QuickLoadScene() override;

    void SetBackground(std::unique_ptr<Objects::BoardObject> background) override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnDialogResult(const std::string& name, int result) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    void OnWheel(int delta) override;

    // Loads a save id into the scenario scene under `screen`, or into a new
    // main scenario scene when there is none, and hands over to it. False,
    // with the player told and nothing changed, when the save did not load.
    static bool Load(Scene* screen, int id);

    void OnPageUp(Controls::Control* sender);
    void OnLineUp(Controls::Control* sender);
    void OnLineDown(Controls::Control* sender);
    void OnPageDown(Controls::Control* sender);
    void OnRowClicked(Controls::Control* sender);
    void OnScroll(Controls::Control* sender);
    void Refresh();
    // The quick saves of the ring present in the save database.
    static int CountQuickSaves();
    void UpdateScrollbar(int offset);

    // The quick save made last, 0 for none.
    static int LastQuickSaveId();
    int GetOffset() const { return m_offset; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    QuickLoadPlayData& Row(int index) { return *m_rows[static_cast<size_t>(index)]; }

private:
    void BindScrollButtons();
    void BindRows();
    void BindScrollbar();
    void FillRow(SQLite::PreparedStatement* statement, QuickLoadPlayData& row);
    int MaxOffset() const;
    void ScrollTo(int offset);

    std::vector<std::unique_ptr<QuickLoadPlayData>> m_rows;
    int m_offset = 0;
    Controls::Scrollbar* m_scrollbar = nullptr;
    std::unique_ptr<Objects::BoardObject> m_background;
};

} // namespace Scenes
