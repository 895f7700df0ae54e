#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "graphics/OwnedBoard.h"
#include "scenario/ScenarioMenuScreens.h"
#include "scene/Scene.h"
#include "screens/EventGraphicPages.h"
#include "util/IncrementCalculator.h"

namespace Scenes {

// The event-picture viewer the story opens from its message window: one page
// of an event, made of one or more pictures, whose click regions play voice
// lines. In browse mode it turns pages and scrolls a page larger than the
// screen between three stops.
class EventGraphicScene : public Scene, public IEventGraphicScreen {
public:
    static constexpr const char* LayoutName = "SP_Graphic_click";
    enum Mode { Browse = 0, ClickRegions = 1, Scrolling = 2 };
    enum ScrollKind { NoScroll = 0, Horizontal = 1, Vertical = 2 };
    // The scroll eases over this many steps, so it takes one more update.
    static constexpr int ScrollSteps = 30;
    // Visibility of up, down, left, right in browse mode, by scroll kind.
    static constexpr int NavigationButtonTable[3][4] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 0}};

    struct EventGraphicPagePicture {
        Drawing::OwnedBoard board;
        int x = 0;
        int y = 0;
    };
    struct Stop {
        int x = 0;
        int y = 0;
    };

    // IEventGraphicScreen
    void Open(const std::string& eventName, std::int32_t page) override;
    void SetOpenedFromScenario() override { m_openedFromScenario = true; }
    void SetMode(int mode) override;

    // Everything happens in Open.
    void Initialize() override {}
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    void ShowPage(int page);
    void ScrollUp(Controls::Control* sender);
    void ScrollDown(Controls::Control* sender);
    void ScrollLeft(Controls::Control* sender);
    void ScrollRight(Controls::Control* sender);
    void OnCloseButton(Controls::Control* sender);
    void OnClickModeButton(Controls::Control* sender);

    int GetMode() const { return m_mode; }
    int GetScrollKind() const { return m_scrollKind; }
    int GetCurrentStop() const { return m_currentStop; }
    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pages.GetPageCount(); }
    const Stop& GetStop(int index) const { return m_stops[static_cast<size_t>(index)]; }
    int GetScrollOffsetX() const { return m_offsetX; }
    int GetScrollOffsetY() const { return m_offsetY; }
    const std::vector<EventGraphicPagePicture>& GetPictures() const { return m_pictures; }
    const EventGraphicPages& GetPages() const { return m_pages; }
    const std::string& GetRegionVoice() const { return m_regionVoice; }

private:
    void BindButtons();
    void AddPagePicture(const EventGraphicPageRow& row);
    void ComputeScrollStops();
    void UpdateButtons();
    void ScrollStep();
    // Starts the eased scroll towards the stop `step` away along the kind's axis.
    void ScrollBy(int kind, int step);
    bool IsOnNavigationButton(const Utility::Point* cursor);
    int RegionAt(const Utility::Point* cursor) const;
    void ReleaseRegionVoice();

    EventGraphicPages m_pages{"EventGraphicScene"};
    std::vector<EventGraphicPagePicture> m_pictures;
    std::string m_eventName;
    int m_mode = -1;
    int m_scrollKind = NoScroll;
    int m_currentStop = 1;
    std::array<Stop, 3> m_stops{};
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_currentPage = 0;
    Utility::IncrementCalculator m_scroll;
    int m_scrollStep = 0;
    int m_scrollFrom = 1;
    int m_scrollTo = 1;
    bool m_openedFromScenario = false;
    std::string m_regionVoice;
    bool m_opened = false;
    bool m_leave = false;
};

} // namespace Scenes
