#pragma once

#include <set>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/Control.h"
#include "objects/LayoutObject.h"
#include "objects/Text.h"
#include "scene/Scene.h"

namespace Scenes {

// One side story as the list holds it.
struct SubScenarioRecord {
    int type = 0;
    std::string title;
    std::string flagName;
    std::string explanation;
};

// One slot of the side-story list: its "SP_Memory_Box" layout, the story's
// vertical full-width title (or question marks while locked) and the new
// and seen marks.
class SubScenarioItem : public Controls::Control {
public:
    static constexpr const char* LockedTitle = "？？？？？？？？？？";

    SubScenarioItem() = default;
    ~SubScenarioItem() override = default;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }
    void OnLeftButtonUp(const Utility::Point* cursor) override;

    // Shows the record (null: none).
    void SetRecord(const SubScenarioRecord* record);
    const SubScenarioRecord* GetRecord() const { return m_record; }
    void SetMarks(int seen, int isNew);

    Objects::LayoutObject& GetLayout() { return m_layout; }
    const Objects::Text& GetTitle() const { return m_title; }

private:
    Objects::LayoutObject m_layout;
    Objects::Text m_title;
    const SubScenarioRecord* m_record = nullptr;
};

// The side-story list: one tab per type, ten stories a page, each replayed
// in a "MemoryScene" on the script named by its flag once unlocked.
class SpecialSubScenarioScene : public Scene {
public:
    static constexpr const char* SceneName = "SpecialSubScenarioScene";
    static constexpr const char* ReplaySceneName = "MemoryScene";
    static constexpr int SlotCount = 10;

    SpecialSubScenarioScene();
    ~SpecialSubScenarioScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnActivate() override;
    void Back(Controls::Control* sender) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    void OnCursorClicked(Controls::Control* sender);
    void OnPreviousPage(Controls::Control* sender);
    void OnNextPage(Controls::Control* sender);
    void OnTabClicked(Controls::Control* sender);

    // Steps of the list, public for the screen's tests.
    void LoadRecords(int type);
    void ClearRecords() { m_records.clear(); }
    void SelectType(int type);
    void ShowPage(int page);
    void RefreshPager();
    int LastPage() const;

    int GetPage() const { return m_page; }
    int GetCurrentType() const { return m_currentType; }
    int GetTypeCount() const { return m_typeCount; }
    size_t GetRecordCount() const { return m_records.size(); }
    int GetHoveredSlot() const { return m_hoveredSlot; }
    SubScenarioItem& GetEntry(int slot) { return m_entries[static_cast<size_t>(slot)]; }
    const Objects::Text& GetExplanation() const { return m_explanation; }

private:
    void PlaceEntries();
    void BindPagerAndTabs();
    void ShowExplanation(const SubScenarioRecord* record);

    std::vector<std::unique_ptr<SubScenarioRecord>> m_records;
    std::array<SubScenarioItem, SlotCount> m_entries;
    int m_page = 0;
    int m_currentType = 0;
    int m_typeCount = 0;
    int m_firstActivation = 1;
    Objects::Text m_explanation;
    int m_hoveredSlot = -1;
    std::set<std::string> m_queryLogged;
    bool m_leaveAtFirstUpdate = false;
    bool m_noFirstTabLogged = false;
    std::vector<int> m_unnamedTypesLogged;
};

} // namespace Scenes
