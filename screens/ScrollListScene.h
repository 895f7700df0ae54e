#pragma once

#include <memory>

#include "scenario/ScenarioMenuScreens.h"
#include "scene/Scene.h"

namespace Controls {
class Control;
class Scrollbar;
}
namespace Objects {
class BoardObject;
}

namespace Scenes {

// A screen over a capture of the paused scenario that shows a page of a
// longer list: the layout's "<prefix>_upup", "<prefix>_up", "<prefix>_down"
// and "<prefix>_downdown" buttons, its "<prefix>_scroll" bar and the wheel
// move the page's first position, and the screen shows it again in Refresh.
class ScrollListScene : public Scene, public IBackgroundScreen {
public:
    ~ScrollListScene() override;

    void SetBackground(std::unique_ptr<Objects::BoardObject> background) override;
    void OnWheel(int delta) override;

    void OnPageUp(Controls::Control* sender);
    void OnLineUp(Controls::Control* sender);
    void OnLineDown(Controls::Control* sender);
    void OnPageDown(Controls::Control* sender);
    void OnScroll(Controls::Control* sender);
    void UpdateScrollbar(int offset);
    // Shows the page at the current offset.
    virtual void Refresh() = 0;

    int GetOffset() const { return m_offset; }

protected:
    explicit ScrollListScene(const char* prefix);

    // The list's length and the page's: the offset runs from 0 to their
    // difference.
    void SetListSize(int length, int page);
    int MaxOffset() const;
    void SetOffset(int offset) { m_offset = offset; }
    void BindScrollButtons();
    void BindScrollbar();
    void ScrollTo(int offset);
    // Whether the bar and the wheel move the list now.
    virtual bool CanScroll() const { return true; }

    void UpdateBackground();
    void DrawBackground();
    // Lets go of the bar and the background when the screen ends.
    void FinalizeScrollList();

private:
    const char* m_prefix;
    int m_length = 0;
    int m_page = 0;
    int m_offset = 0;
    Controls::Scrollbar* m_scrollbar = nullptr;
    std::unique_ptr<Objects::BoardObject> m_background;
};

} // namespace Scenes
