/*
 * Shows one event's pictures page by page. Open does all the set-up: the layout, the system
 * buttons, the event's page rows, the back and next buttons and optionally "!_cgclick", and then
 * page 0. ShowPage loads the page's picture and click regions, and returns the scene to its opener
 * once the page is past the end. The picture-only button hides the layout. In that mode a left
 * click on a region plays its voice, and a right click brings the layout back. Update sends the
 * scene back when Open never ran or the layout failed to load.
 */
#include "screens/SpecialEventGraphicViewScene.h"

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Button.h"
#include "data/FileManager.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoardManager.h"
#include "input/MouseDecorater.h"
#include "scene/SceneManager.h"
#include "screens/ExtrasSupport.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

// Registered under the name that both galleries pass to CreateScene.
const Utility::FactoryRegistrar<Scene> s_registerSpecialEventGraphicViewScene(
    "SpecialEventGraphicViewScene", &Utility::CreateInstance<Scene, SpecialEventGraphicViewScene>);

constexpr const char* kPictureOnly = "!_cgclick";

} // namespace

void SpecialEventGraphicViewScene::Open(const std::string& eventName)
{
    // Set first so that Update does not treat the scene as opened without an event.
    m_opened = true;
    ResetCamera();
    // A failure is left to Update, which returns to the opener or the title.
    m_leave = !LoadScreenLayout(*this, "SpecialEventGraphicViewScene", LayoutName);
    BindSystemButtons();
    m_pages.LoadPageRows(eventName);
    BindZoomButton(GetLayout(), "Illust_back", this, &SpecialEventGraphicViewScene::PreviousPage);
    BindZoomButton(GetLayout(), "Illust_next", this, &SpecialEventGraphicViewScene::NextPage);
    if (Objects::Object* pictureOnly = GetLayout().FindChild(kPictureOnly))
        pictureOnly->visible = m_pictureOnlyButton ? 1 : 0;
    if (m_pictureOnlyButton)
        BindZoomButton(GetLayout(), kPictureOnly, this, &SpecialEventGraphicViewScene::HideLayout);
    if (m_pages.GetPageCount() == 0)
        Debug::DebugManager::LogF("SpecialEventGraphicViewScene: %s has no pages\n", eventName.c_str());
    // Before the opener becomes the parent: an event without pages leaves an
    // empty viewer that its way back leaves.
    ShowPage(0);
}

void SpecialEventGraphicViewScene::ShowPage(int page)
{
    // With 3 pages, page 3 returns the scene.
    if (page >= m_pages.GetPageCount()) {
        if (SceneManager* manager = SceneManager::GetInstance())
            manager->ReturnScene(this);
        return;
    }
    // The old picture is released first. When no row matches the page, the page shows no picture.
    m_picture.Reset();
    // Only the last picture of the page is shown, so only it is loaded.
    const EventGraphicPageRow* shown = nullptr;
    // The last matching row in row order wins: if rows 2 and 5 both have display order 1, row 5 is
    // shown.
    for (const EventGraphicPageRow& row : m_pages.Rows())
        if (row.display_order == page)
            shown = &row;
    std::string regionsOf;
    if (shown != nullptr) {
        regionsOf = shown->eventname;
        // The image is looked up under the texture folder's "Event/" subfolder. An empty path or a
        // missing board manager leaves no picture.
        const std::string path = ResourcePath(static_cast<int>(IO::FolderKind::Texture), "Event/" + shown->imagefile);
        Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
        if (!path.empty() && boards != nullptr)
            m_picture.Reset(boards->CreateBoardFromImage(path));
    }
    // The page is recorded even without a picture, so the buttons and click regions follow it.
    m_currentPage = page;
    m_pages.LoadClickRegions(regionsOf, page);
    UpdatePageButtons();
}

void SpecialEventGraphicViewScene::UpdatePageButtons()
{
    if (Objects::Object* back = GetLayout().FindChild("Illust_back"))
        back->visible = m_currentPage != 0 ? 1 : 0;
    if (Objects::Object* next = GetLayout().FindChild("Illust_next"))
        next->visible = m_currentPage != m_pages.GetPageCount() - 1 ? 1 : 0;
}

void SpecialEventGraphicViewScene::TurnTo(int page)
{
    // Voices stop on each turn, so a region voice of the old page does not play over the new one.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->StopType(Audio::Voice);
    ShowPage(page);
}

void SpecialEventGraphicViewScene::PreviousPage(Controls::Control*)
{
    // The bound keeps the buttons away from the return path in ShowPage.
    if (m_currentPage > 0)
        TurnTo(m_currentPage - 1);
}

void SpecialEventGraphicViewScene::NextPage(Controls::Control*)
{
    if (m_currentPage < m_pages.GetPageCount() - 1)
        TurnTo(m_currentPage + 1);
}

void SpecialEventGraphicViewScene::HideLayout(Controls::Control*)
{
    // A second press does nothing. Both visibility and alpha are cleared, and OnRightButtonUp
    // restores both.
    if (m_mode == PictureOnly)
        return;
    m_mode = PictureOnly;
    GetLayout().visible = 0;
    GetLayout().alpha = 0;
}

void SpecialEventGraphicViewScene::OnRightButtonUp(const Utility::Point* cursor)
{
    // In picture-only mode a right click only restores the layout and does not reach the base
    // handler.
    if (m_mode == PictureOnly) {
        m_mode = LayoutShown;
        GetLayout().visible = 1;
        GetLayout().alpha = 255;
        return;
    }
    Scene::OnRightButtonUp(cursor);
}

void SpecialEventGraphicViewScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (cursor == nullptr)
        return;
    if (m_mode == PictureOnly) {
        // A negative result means no region. The layout still gets the release afterwards.
        const int region = m_pages.ClickRegionAt(cursor->x, cursor->y);
        // Earlier voices are released before the region's voice plays.
        if (region >= 0 && TakeInputFor(this)) {
            if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
                sounds->ReleaseType(Audio::Voice);
            m_pages.PlayRegionVoice(region);
        }
    }
    GetLayout().OnLeftButtonUp(cursor);
}

void SpecialEventGraphicViewScene::OnMouseMove(const Utility::Point* cursor)
{
    if (cursor != nullptr && m_mode == PictureOnly && m_pages.ClickRegionAt(cursor->x, cursor->y) >= 0)
        if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
            decorater->SetCursorKind(Input::MouseDecorater::Hand);
    // The layout gets the move in every mode.
    GetLayout().OnMouseMove(cursor);
}

void SpecialEventGraphicViewScene::Update()
{
    if (!m_opened || m_leave) {
        if (!m_opened)
            Debug::DebugManager::Log("SpecialEventGraphicViewScene: opened without an event; back to its opener\n");
        // The flags are reset so the return is asked for once, even if Update runs again before
        // the scene leaves.
        m_opened = true;
        m_leave = false;
        if (SceneManager* manager = SceneManager::GetInstance())
            manager->ReturnSceneOrTitle(this);
        return;
    }
    Scene::Update();
}

void SpecialEventGraphicViewScene::DrawScene()
{
    // The picture is drawn before the layout, so the layout's buttons lie over it.
    ApplyCamera(&GetCamera());
    m_picture.Draw();
    GetLayout().Draw();
}

void SpecialEventGraphicViewScene::Finalize()
{
    // The base scene goes first, then the page data, the picture and any voice still playing.
    Scene::Finalize();
    m_pages.Clear();
    m_picture.Reset();
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->StopType(Audio::Voice);
}

} // namespace Scenes
