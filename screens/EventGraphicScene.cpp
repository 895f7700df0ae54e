/*
 * Shows an event's pages in a viewer with three modes. In Browse a left release turns to the next
 * page. In Scrolling the page moves between three scroll stops, and in ClickRegions a click plays
 * a region's voice. Open loads the layout and page rows, then shows the requested page. ShowPage
 * rebuilds the pictures, regions and stops, and returns the scene when the page is past the last.
 * Update places each picture at its table position plus the scroll offset. While Scrolling, the
 * mouse handlers ignore input.
 */
#include "screens/EventGraphicScene.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/FileManager.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "input/MouseDecorater.h"
#include "scene/SceneManager.h"
#include "screens/ExtrasSupport.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

// Lets the scene be made by name; one made that way without Open is sent back by Update.
const Utility::FactoryRegistrar<Scene> s_registerEventGraphicScene("EventGraphicScene",
                                                                   &Utility::CreateInstance<Scene, EventGraphicScene>);

constexpr const char* kClose = "sp_graphic_click_x";
constexpr const char* kIcon = "sp_graphic_click_icon";
// The order is up, down, left, right, matching the columns of NavigationButtonTable in
// UpdateButtons.
constexpr const char* kScrollNames[4] = {"sp_graphic_click_up", "sp_graphic_click_down", "sp_graphic_click_left",
                                         "sp_graphic_click_right"};

} // namespace

void EventGraphicScene::Open(const std::string& eventName, std::int32_t page)
{
    m_opened = true;
    m_eventName = eventName;
    ResetCamera();
    // A layout that fails to load sets m_leave, and the next Update returns the scene.
    m_leave = !LoadScreenLayout(*this, "EventGraphicScene", LayoutName);
    BindSystemButtons();
    m_pages.LoadPageRows(eventName);
    // Each button calls back into this scene through the member handler paired with its name.
    BindButtons();
    // A bad page is only logged; a negative page is shown as page 0.
    if (page < 0 || page >= m_pages.GetPageCount())
        Debug::DebugManager::LogF("EventGraphicScene: no page %d of %s\n", static_cast<int>(page), eventName.c_str());
    // Before the opener makes itself the parent, so a page that does not
    // exist leaves an empty viewer rather than returning.
    ShowPage(std::max(page, 0));
    // If the mode is already Browse this does nothing, because ShowPage has already updated the
    // buttons.
    SetMode(Browse);
}

void EventGraphicScene::BindButtons()
{
    using Handler = void (EventGraphicScene::*)(Controls::Control*);
    const std::pair<const char*, Handler> buttons[] = {
        {kClose, &EventGraphicScene::OnCloseButton},     {kIcon, &EventGraphicScene::OnClickModeButton},
        {kScrollNames[0], &EventGraphicScene::ScrollUp}, {kScrollNames[1], &EventGraphicScene::ScrollDown},
        {kScrollNames[2], &EventGraphicScene::ScrollLeft}, {kScrollNames[3], &EventGraphicScene::ScrollRight},
    };
    for (const auto& [name, handler] : buttons)
        BindZoomButton(GetLayout(), name, this, handler);
}

void EventGraphicScene::SetMode(int mode)
{
    // Re-entering the same mode keeps any region voice playing.
    if (mode == m_mode)
        return;
    m_mode = mode;
    UpdateButtons();
    // Any mode change stops the voice of the last clicked region.
    ReleaseRegionVoice();
}

void EventGraphicScene::ReleaseRegionVoice()
{
    if (m_regionVoice.empty())
        return;
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->Release(m_regionVoice);
    m_regionVoice.clear();
}

void EventGraphicScene::ShowPage(int page)
{
    // The page count is the number of distinct display orders, so a left release in Browse on the
    // last page closes the viewer here.
    if (page >= m_pages.GetPageCount()) {
        if (SceneManager* manager = SceneManager::GetInstance())
            manager->ReturnScene(this);
        return;
    }
    // Old boards go before the page's rows are read again.
    m_pictures.clear();
    std::string regionsOf;
    for (const EventGraphicPageRow& row : m_pages.Rows()) {
        if (row.display_order != page)
            continue;
        AddPagePicture(row);
        // The regions are loaded under the event name of the last row on this page.
        regionsOf = row.eventname;
    }
    m_currentPage = page;
    m_pages.LoadClickRegions(regionsOf, page);
    // Reset here because ComputeScrollStops leaves the kind and stops as they were when the page
    // has no pictures.
    m_scrollKind = NoScroll;
    m_currentStop = 1;
    ComputeScrollStops();
    UpdateButtons();
    // Set again after the buttons update, so every page opens at stop 1.
    m_currentStop = 1;
    // Only the offset on the scroll axis is set; a page that does not scroll sits at (0, 0).
    m_offsetX = m_scrollKind == Horizontal ? m_stops[1].x : 0;
    m_offsetY = m_scrollKind == Vertical ? m_stops[1].y : 0;
}

void EventGraphicScene::AddPagePicture(const EventGraphicPageRow& row)
{
    // A row without a positive size is dropped, because the board is created at that size.
    if (row.width <= 0 || row.height <= 0) {
        Debug::DebugManager::LogF("EventGraphicScene: %s of %s has no size (%d x %d); left out\n",
                                  row.imagefile.c_str(), row.eventname.c_str(), row.width, row.height);
        return;
    }
    const std::string path = ResourcePath(static_cast<int>(IO::FolderKind::Texture), "Event/" + row.imagefile);
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (path.empty() || boards == nullptr)
        return;
    // Drawn at the row's size from the picture's top left.
    Drawing::TextureBoard* board = boards->CreateBoardFromFile(row.width, row.height, path);
    if (board == nullptr)
        return;
    EventGraphicPagePicture picture;
    picture.board.Reset(board);
    // Draws from the picture's top left corner.
    picture.board.SetSourcePosition(0, 0);
    picture.x = row.x;
    picture.y = row.y;
    m_pictures.push_back(std::move(picture));
}

void EventGraphicScene::ComputeScrollStops()
{
    if (m_pictures.empty())
        return;
    // A lone picture never scrolls, and all three stops become zero.
    if (m_pictures.size() == 1) {
        m_scrollKind = NoScroll;
        m_currentStop = 1;
        m_stops = {};
        return;
    }
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    // Falls back to 1024 × 576 when no graphics instance exists.
    const int64_t w = graphics != nullptr ? graphics->GetGameWidth() : 1024;
    const int64_t h = graphics != nullptr ? graphics->GetGameHeight() : 576;
    // Starting at 0 keeps the screen origin inside the bounds, so minX is never above 0 and maxX
    // never below it.
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const EventGraphicPagePicture& picture : m_pictures) {
        minX = std::min<int64_t>(minX, picture.x);
        minY = std::min<int64_t>(minY, picture.y);
        maxX = std::max<int64_t>(maxX, int64_t{picture.x} + picture.board.GetWidth());
        maxY = std::max<int64_t>(maxY, int64_t{picture.y} + picture.board.GetHeight());
    }
    // Division truncates toward zero, as the stops were designed.
    m_stops[0] = {static_cast<int>(minX), static_cast<int>(minY)};
    // Example: pictures at x = 0 and x = 1024, each 1024 wide, on a 1024-wide screen give minX = 0
    // and maxX = 2048. The stops' x are then 0, -((2048 - 1024 - 0) / 2) = -512 and 1024 - 2048 =
    // -1024.
    m_stops[1] = {static_cast<int>(-((maxX - w - minX) / 2)), static_cast<int>(-((maxY - h - minY) / 2))};
    m_stops[2] = {static_cast<int>(w - maxX), static_cast<int>(h - maxY)};
    // Horizontal wins when the pictures overflow both ways, so only one axis scrolls.
    m_scrollKind = maxX > w ? Horizontal : (maxY > h ? Vertical : NoScroll);
}

void EventGraphicScene::UpdateButtons()
{
    const auto show = [&](const char* name, bool visible) {
        if (Objects::Object* child = GetLayout().FindChild(name))
            child->visible = visible ? 1 : 0;
    };
    // Browse shows the arrows the table allows for the scroll kind, and shows the click-mode icon
    // only when the page has regions.
    if (m_mode == Browse) {
        show(kClose, false);
        for (int i = 0; i < 4; ++i)
            show(kScrollNames[i], NavigationButtonTable[m_scrollKind][i] != 0);
        if (auto* icon = dynamic_cast<Controls::Button*>(GetLayout().FindChild(kIcon))) {
            const bool regions = !m_pages.Regions().empty();
            icon->visible = regions ? 1 : 0;
            // Alpha goes to 0 along with visible, so a hidden icon is also transparent.
            icon->alpha = regions ? 255 : 0;
        }
        return;
    }
    // Outside Browse only the close button remains.
    show(kClose, true);
    show(kIcon, false);
    for (const char* name : kScrollNames)
        show(name, false);
}

void EventGraphicScene::ScrollBy(int kind, int step)
{
    if (m_scrollKind != kind)
        return;
    const int target = m_currentStop + step;
    // Stops run from 0 to 2, so a further right press at stop 2 is ignored.
    if (target < 0 || target > 2)
        return;
    const bool horizontal = kind == Horizontal;
    const int from = horizontal ? m_stops[static_cast<size_t>(m_currentStop)].x : m_stops[static_cast<size_t>(m_currentStop)].y;
    const int to = horizontal ? m_stops[static_cast<size_t>(target)].x : m_stops[static_cast<size_t>(target)].y;
    // Animates the difference between the two stops on the scroll axis; ScrollStep samples it at
    // steps 0 through ScrollSteps.
    m_scroll.Setup(2, static_cast<float>(to - from), ScrollSteps);
    m_scrollFrom = m_currentStop;
    m_scrollTo = target;
    m_scrollStep = 0;
    // Set directly: the buttons keep their browse look while it scrolls.
    m_mode = Scrolling;
}

void EventGraphicScene::ScrollUp(Controls::Control*) { ScrollBy(Vertical, -1); }
void EventGraphicScene::ScrollDown(Controls::Control*) { ScrollBy(Vertical, 1); }
void EventGraphicScene::ScrollLeft(Controls::Control*) { ScrollBy(Horizontal, -1); }
void EventGraphicScene::ScrollRight(Controls::Control*) { ScrollBy(Horizontal, 1); }

void EventGraphicScene::ScrollStep()
{
    if (m_mode != Scrolling || m_scrollKind == NoScroll)
        return;
    const bool horizontal = m_scrollKind == Horizontal;
    const Stop& from = m_stops[static_cast<size_t>(m_scrollFrom)];
    const Stop& to = m_stops[static_cast<size_t>(m_scrollTo)];
    // Example: going from stop 1 at -512 to stop 2 at -1024, the animated distance is -512, and
    // each step adds its current part to -512.
    const int v = static_cast<int>(m_scroll.GetValue(m_scrollStep));
    (horizontal ? m_offsetX : m_offsetY) = (horizontal ? from.x : from.y) + v;
    ++m_scrollStep;
    // After the step past ScrollSteps the offset snaps exactly to the target, so rounding in the
    // animation leaves no drift.
    if (m_scrollStep > ScrollSteps) {
        (horizontal ? m_offsetX : m_offsetY) = horizontal ? to.x : to.y;
        m_mode = Browse;
        // The stop changes only when the scroll ends, and RegionAt and the next ScrollBy use the
        // new one.
        m_currentStop = m_scrollTo;
    }
}

void EventGraphicScene::Update()
{
    if (!m_opened || m_leave) {
        // Made by name without its opener's set-up (or without its layout):
        // nothing to show, back where it came from.
        if (!m_opened)
            Debug::DebugManager::Log("EventGraphicScene: opened without an event; back to its opener\n");
        // Cleared before returning, so the return is requested only once.
        m_opened = true;
        m_leave = false;
        if (SceneManager* manager = SceneManager::GetInstance())
            manager->ReturnSceneOrTitle(this);
        return;
    }
    // Scrolling runs first, so the pictures below use this frame's offset.
    ScrollStep();
    for (EventGraphicPagePicture& picture : m_pictures) {
        if (!picture.board)
            continue;
        // Pictures keep their table position, and the offset is added again each frame.
        picture.board->x = picture.x + m_offsetX;
        picture.board->y = picture.y + m_offsetY;
    }
    Scene::Update();
}

void EventGraphicScene::DrawScene()
{
    ApplyCamera(&GetCamera());
    // Pictures are drawn before the layout, so the buttons stay on top.
    for (const EventGraphicPagePicture& picture : m_pictures)
        picture.board.Draw();
    GetLayout().Draw();
}

bool EventGraphicScene::IsOnNavigationButton(const Utility::Point* cursor)
{
    const char* names[] = {kClose, kIcon, kScrollNames[0], kScrollNames[1], kScrollNames[2], kScrollNames[3]};
    for (const char* name : names) {
        const Objects::Object* child = GetLayout().FindChild(name);
        // Hidden buttons do not take the press.
        if (child == nullptr || child->visible == 0)
            continue;
        const int left = static_cast<int>(child->x);
        const int top = static_cast<int>(child->y);
        if (cursor->x >= left && cursor->x < left + child->GetWidth() && cursor->y >= top &&
            cursor->y < top + child->GetHeight())
            return true;
    }
    return false;
}

int EventGraphicScene::RegionAt(const Utility::Point* cursor) const
{
    // The regions move with the page along its scroll axis.
    const Stop& stop = m_stops[static_cast<size_t>(m_currentStop)];
    // Outside Scrolling the offsets equal the current stop on the scroll axis, so the regions line
    // up with the pictures. No region is tested while Scrolling.
    return m_pages.ClickRegionAt(cursor->x, cursor->y, m_scrollKind == Horizontal ? stop.x : 0,
                                 m_scrollKind == Vertical ? stop.y : 0);
}

void EventGraphicScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (m_mode == Scrolling || cursor == nullptr)
        return;
    // The layout handles the release first, so its buttons act before the page does.
    GetLayout().OnLeftButtonUp(cursor);
    // A release on a visible button, or one already taken, does not also turn the page or play a
    // voice.
    if (IsOnNavigationButton(cursor) || !TakeInputFor(this))
        return;
    if (m_mode == Browse) {
        // A release anywhere else turns the page; past the last page it returns the scene.
        ShowPage(m_currentPage + 1);
        return;
    }
    if (m_mode != ClickRegions)
        return;
    const int region = RegionAt(cursor);
    if (region < 0)
        return;
    // One region voice at a time: the previous one is released before the new one plays.
    ReleaseRegionVoice();
    // The name is kept only when the voice played, so ReleaseRegionVoice frees what was loaded.
    if (m_pages.PlayRegionVoice(region))
        m_regionVoice = m_pages.Regions()[static_cast<size_t>(region)].voice;
}

void EventGraphicScene::OnRightButtonUp(const Utility::Point* cursor)
{
    if (m_mode == Scrolling)
        return;
    Scene::OnRightButtonUp(cursor);
    // A right release leaves ClickRegions for Browse, except when the viewer was opened from the
    // scenario.
    if (m_mode == ClickRegions && !m_openedFromScenario)
        SetMode(Browse);
}

void EventGraphicScene::OnMouseMove(const Utility::Point* cursor)
{
    if (m_mode == Scrolling || cursor == nullptr)
        return;
    GetLayout().OnMouseMove(cursor);
    if (m_mode != ClickRegions)
        return;
    if (RegionAt(cursor) < 0)
        return;
    if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
        decorater->SetCursorKind(Input::MouseDecorater::Hand);
}

void EventGraphicScene::OnCloseButton(Controls::Control*)
{
    // When opened from the scenario, close ends the viewer; otherwise it goes back to browsing.
    if (m_openedFromScenario) {
        if (SceneManager* manager = SceneManager::GetInstance())
            manager->ReturnScene(this);
        return;
    }
    SetMode(Browse);
}

void EventGraphicScene::OnClickModeButton(Controls::Control*) { SetMode(ClickRegions); }

void EventGraphicScene::Finalize()
{
    Scene::Finalize();
    m_pictures.clear();
    m_pages.Clear();
    // The voice name is kept by the scene, not by m_pages, so it is released separately.
    ReleaseRegionVoice();
}

} // namespace Scenes
