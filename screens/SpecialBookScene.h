#pragma once

#include <set>
#include <memory>
#include <string>
#include <vector>

#include "controls/Control.h"
#include "objects/LayoutObject.h"
#include "scene/Scene.h"

namespace Scenes {

class SpecialBookScene;

// One book of the gallery: its own "sp_book_box" layout drawn at its
// placeholder, the row of "special_book" it shows, and its click area (the
// layout's "collision_dummy").
class BookItem : public Controls::Control {
public:
    explicit BookItem(SpecialBookScene* gallery);
    ~BookItem() override;

    // Reads the row of the display order (0 to 5) and shows it.
    void Load(int displayOrder);
    // The flag's value again: locked, new mark, thumbnail and buttons.
    void Refresh();

    const std::string& GetFlagName() const { return m_flagName; }
    const std::string& GetScenarioFile() const { return m_scenarioFile; }
    const std::string& GetEventName() const { return m_eventName; }
    bool IsUnlocked() const { return m_unlocked != 0; }
    // The flag's system variable, 0 when there is none.
    int ReadUnlocked();
    // "sp_book_new" shown exactly while the flag is 1.
    void RefreshNewMark();
    // Unlocked: the thumbnail's source position; locked: no thumbnail.
    void ApplyThumbnail(int x, int y);
    // True when the book is unlocked and the screen point lies in its click
    // area (left and top edges inside, right and bottom outside).
    bool HitCollision(const Utility::Point& point) const;

    Objects::LayoutObject& GetLayout() { return m_layout; }

    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // The thumbnail's cell by display order: 180 x 208 in three columns.
    static constexpr int CellWidth = 180;
    static constexpr int CellHeight = 208;

private:
    Utility::Point ToLocal(const Utility::Point& point) const;
    // The release lands on the visible, enabled illustration button.
    bool HitsIllustration(const Utility::Point& local) const;
    void OnIllustButton(Controls::Control* sender);
    void ApplyButtons();

    Objects::LayoutObject m_layout;
    std::string m_flagName;
    std::string m_scenarioFile;
    std::string m_eventName;
    int m_displayOrder = -1;
    int m_unlocked = 0;
    bool m_illustBound = false;
    SpecialBookScene* m_gallery;
};

// The book gallery: six books, each replayed in a "BookScene" once its flag
// unlocks it, with its illustration in the picture view.
class SpecialBookScene : public Scene {
public:
    static constexpr const char* SceneName = "SpecialBookScene";
    static constexpr const char* ReplaySceneName = "BookScene";
    static constexpr int BookCount = 6;

    SpecialBookScene();
    ~SpecialBookScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnActivate() override;
    void Back(Controls::Control* sender) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    void OnBookClicked(Controls::Control* sender);
    void OnIllustClicked(BookItem* entry);

    const std::vector<std::unique_ptr<BookItem>>& GetEntries() const { return m_entries; }
    // Set when a query on "special_book" failed, so it is logged once.
    std::set<std::string> queryLogged;

private:
    std::vector<std::unique_ptr<BookItem>> m_entries;
    int m_firstActivation = 1;
    int m_pictureView = 0;
    bool m_leaveAtFirstUpdate = false;
};

} // namespace Scenes
