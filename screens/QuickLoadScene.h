#pragma once

#include <memory>
#include <vector>

#include "screens/ScrollListScene.h"
#include "screens/QuickLoadPlayData.h"

namespace Scenes {

class SaveRowReader;

// The quick-load list over a capture of the paused scenario: a scrolling
// column of the quick saves of the ring (ids 100 to 200), the one made last
// marked, and the one the player picks loaded into the scenario scene.
class QuickLoadScene : public ScrollListScene {
public:
    static constexpr int FirstId = 100;
    // The ring's ids 100 to 200.
    static constexpr int ListSize = 101;
    static constexpr const char* LoadErrorDialog = "LoadError";
    static constexpr const char* LoadErrorText = "ロードできませんでした。";

    QuickLoadScene();
    ~QuickLoadScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnDialogResult(const std::string& name, int result) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // Loads a save id into the scenario scene under `screen`, or into a new
    // main scenario scene when there is none, and hands over to it. False,
    // with the player told and nothing changed, when the save did not load.
    static bool Load(Scene* screen, int id);

    void OnRowClicked(Controls::Control* sender);
    void Refresh() override;
    // The quick saves of the ring present in the save database.
    static int CountQuickSaves();

    // The quick save made last, 0 for none.
    static int LastQuickSaveId();
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    QuickLoadPlayData& Row(int index) { return *m_rows[static_cast<size_t>(index)]; }

private:
    void BindRows();
    void FillRow(SaveRowReader& rows, QuickLoadPlayData& row);

    std::vector<std::unique_ptr<QuickLoadPlayData>> m_rows;
};

} // namespace Scenes
