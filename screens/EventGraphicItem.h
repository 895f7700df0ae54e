#pragma once

#include <set>
#include <string>

#include "controls/Control.h"
#include "objects/LayoutObject.h"

namespace Scenes {

// One slot of the picture gallery: the thumbnail of an unlocked event or
// movie, a mark while it has not been viewed, and a frame lit under the
// pointer. Clicking an unlocked item marks it viewed and raises Click.
class EventGraphicItem : public Controls::Control {
public:
    static constexpr const char* PictureLayout = "SP_Graphic_CG";
    static constexpr const char* MovieLayout = "SP_Graphic_MOVIE";

    EventGraphicItem();
    ~EventGraphicItem() override;

    // `loggedTables` is the gallery's set of tables already logged as
    // unreadable (null: the item's own).
    void Setup(const std::string& eventName, int movieFlag, std::set<std::string>* loggedTables = nullptr);
    const std::string& GetEventName() const { return m_eventName; }
    bool IsMovie() const { return m_movie; }
    bool IsUnlocked() const { return m_unlocked; }

    int GetWidth() const override;
    int GetHeight() const override;
    // The set-up is Setup's.
    void Initialize() override {}
    void Finalize() override;
    void Update() override;
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    // A locked item never hits; an unlocked one within the size of its
    // "base" lights its frame.
    bool HoverTest(const Utility::Point* cursor);
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    void OnKeyDown(int) override {}
    void OnKeyUp(int) override {}

    void UpdateUnlocked();
    void UpdateNewMark();
    void LoadThumbnail();

    Objects::LayoutObject& GetLayout() { return m_layout; }

private:
    void Show(const char* child, bool visible);

    Objects::LayoutObject m_layout;
    std::string m_eventName;
    bool m_movie = false;
    bool m_unlocked = false;
    bool m_noBaseLogged = false;
    std::set<std::string> m_ownLoggedTables;
    std::set<std::string>* m_loggedTables = &m_ownLoggedTables;
};

} // namespace Scenes
