#pragma once

#include <array>
#include <memory>

#include "scenario/ScenarioMenuScreens.h"
#include "scene/Scene.h"
#include "screens/PlayDataParts.h"

namespace SQLite {
class PreparedStatement;
}

namespace Scenes {

// The save and load screen: ten pages of ten player slots (ids 0 to 99),
// opened over the scenario scene to save (mode 0) or load (mode 1), and
// over the title to load. A save leaves the screen open and shows the page
// again; a load ends it in the loaded scenario scene.
class SaveLoadScene : public Scene, public ISaveLoadScreen {
public:
    static constexpr int SlotsPerPage = 10;
    static constexpr int PageCount = 10;

    SaveLoadScene();
    ~SaveLoadScene() override;

    void SetMode(int mode) override { m_mode = mode; }
    int GetMode() const { return m_mode; }

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnDialogResult(const std::string& name, int result) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    void ShowPage(int page);
    void OnSlotClicked(Controls::Control* sender);
    void RequestSave(int id);
    void RequestLoad(int id);
    // False, with the player told, when the save did not happen.
    bool Save(int id);
    void OnPageButton(Controls::Control* sender);
    void OnPreviousPage(Controls::Control* sender);
    void OnNextPage(Controls::Control* sender);

    int GetPage() const { return m_page; }
    PlayDataParts& Slot(int index) { return *m_slots[static_cast<size_t>(index)]; }

private:
    void ApplyLoadBackground();
    void BindSlots();
    void BindPageButtons();
    int FirstPage() const;
    void FillSlot(SQLite::PreparedStatement* statement, PlayDataParts& slot);

    int m_mode = 0;
    int m_page = 0;
    bool m_refreshPending = false;
    std::array<std::unique_ptr<PlayDataParts>, SlotsPerPage> m_slots;
};

} // namespace Scenes
