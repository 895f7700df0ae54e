/*
 * Keeps a list's first shown position between 0 and the list length minus the page length, and
 * moves it from four buttons, a scrollbar and the wheel. The subclass gives the sizes through
 * SetListSize, binds the controls once its layout exists, and draws in Refresh, which every move
 * calls. Button and wheel moves go through ScrollTo, which clamps, puts the offset on the bar as a
 * fraction and refreshes. A bar move reads the fraction back into the offset instead.
 */
#include "screens/ScrollListScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "objects/BoardObject.h"

namespace Scenes {

ScrollListScene::ScrollListScene(const char* prefix) : m_prefix(prefix) {}

ScrollListScene::~ScrollListScene() = default;

void ScrollListScene::SetBackground(std::unique_ptr<Objects::BoardObject> background)
{
    m_background = std::move(background);
}

void ScrollListScene::SetListSize(int length, int page)
{
    m_length = length;
    m_page = page;
}

// Zero when the list fits in a page: length 3 and page 5 give 0, while length 12 and page 5 give
// 7.
int ScrollListScene::MaxOffset() const { return std::max(0, m_length - m_page); }

void ScrollListScene::BindScrollButtons()
{
    using Handler = void (ScrollListScene::*)(Controls::Control*);
    const std::pair<const char*, Handler> buttons[] = {{"_upup", &ScrollListScene::OnPageUp},
                                                       {"_up", &ScrollListScene::OnLineUp},
                                                       {"_down", &ScrollListScene::OnLineDown},
                                                       {"_downdown", &ScrollListScene::OnPageDown}};
    for (const auto& [suffix, handler] : buttons) {
        // A child that is missing or is not a Button is skipped, so a layout may leave out any of
        // the four.
        if (auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(m_prefix + std::string(suffix)))) {
            button->effect = Controls::Button::ZoomEffect;
            button->SetEventHandler(Controls::Click, Controls::Bind<ScrollListScene>(this, handler));
        }
    }
}

void ScrollListScene::BindScrollbar()
{
    // Stays null when the layout has no such Scrollbar, and every later use checks for that.
    m_scrollbar = dynamic_cast<Controls::Scrollbar*>(GetLayout().FindChild(m_prefix + std::string("_scroll")));
    if (m_scrollbar != nullptr)
        m_scrollbar->SetEventHandler(Controls::ValueChanged,
                                     Controls::Bind<ScrollListScene>(this, &ScrollListScene::OnScroll));
}

void ScrollListScene::UpdateScrollbar(int offset)
{
    if (m_scrollbar == nullptr)
        return;
    const int range = MaxOffset();
    // The bar takes a fraction: offset 3 with MaxOffset 6 gives 0.5. With no range the bar sits at
    // 0.
    m_scrollbar->SetValue(range > 0 ? static_cast<double>(offset) / range : 0.0);
}

void ScrollListScene::ScrollTo(int offset)
{
    // Page moves may overshoot and are clamped here: offset 5 minus page 10 gives -5, which
    // becomes 0.
    m_offset = std::clamp(offset, 0, MaxOffset());
    UpdateScrollbar(m_offset);
    Refresh();
}

void ScrollListScene::OnPageUp(Controls::Control*) { ScrollTo(m_offset - m_page); }

void ScrollListScene::OnLineUp(Controls::Control*) { ScrollTo(m_offset - 1); }

void ScrollListScene::OnLineDown(Controls::Control*) { ScrollTo(m_offset + 1); }

void ScrollListScene::OnPageDown(Controls::Control*) { ScrollTo(m_offset + m_page); }

void ScrollListScene::OnWheel(int delta)
{
    if (!CanScroll())
        return;
    // A positive delta moves one line up and a negative one moves one line down. Zero does
    // nothing. The buttons themselves do not consult CanScroll.
    if (delta > 0)
        OnLineUp(nullptr);
    else if (delta < 0)
        OnLineDown(nullptr);
}

void ScrollListScene::OnScroll(Controls::Control*)
{
    if (m_scrollbar == nullptr || !CanScroll())
        return;
    // The knob stays where the player put it.
    m_offset = std::clamp(static_cast<int>(m_scrollbar->GetValue() * MaxOffset()), 0, MaxOffset());
    // A bar value of 0.5 with MaxOffset 7 truncates to offset 3.
    Refresh();
}

void ScrollListScene::UpdateBackground()
{
    if (m_background != nullptr)
        m_background->Update();
}

void ScrollListScene::DrawBackground()
{
    if (m_background != nullptr)
        m_background->Draw();
}

void ScrollListScene::FinalizeScrollList()
{
    // The bar pointer is dropped so no later call reaches it. The background is finalized before
    // it is destroyed.
    m_scrollbar = nullptr;
    if (m_background != nullptr)
        m_background->Finalize();
    m_background.reset();
}

} // namespace Scenes
