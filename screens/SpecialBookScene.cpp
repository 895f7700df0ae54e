/*
 * Builds the book gallery. Initialize makes one BookItem per display order 0 to 5; each loads its
 * own "sp_book_box" layout and its "special_book" row, and is placed at the screen layout's
 * numbered box. Mouse releases and moves go from the scene to its layout and then to every book,
 * which turns them into its own coordinates. A release in an unlocked book's click area raises
 * Click, and OnBookClicked opens the replay and sets the flag to 2. The illustration button
 * reaches OnIllustClicked, which opens the picture viewer as a child.
 */
#include "screens/SpecialBookScene.h"

#include <cmath>

#include "controls/Button.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SystemVariableManager.h"
#include "graphics/TextureBoard.h"
#include "input/MouseDecorater.h"
#include "objects/BoardObject.h"
#include "scenario/ScenarioScene.h"
#include "screens/ExtrasSupport.h"
#include "screens/ScreenSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

// Registers a factory under SceneName, the name by which the scene manager creates the scene.
const Utility::FactoryRegistrar<Scene> s_registerSpecialBookScene(
    SpecialBookScene::SceneName, &Utility::CreateInstance<Scene, SpecialBookScene>);

// Cuts the fraction toward zero: 12.7 gives 12 and -0.5 gives 0.
int TruncatedPixel(float value) { return static_cast<int>(std::trunc(value)); }

} // namespace

// ---- BookItem

BookItem::BookItem(SpecialBookScene* gallery) : m_gallery(gallery) {}

BookItem::~BookItem() = default;

void BookItem::Load(int displayOrder)
{
    m_displayOrder = displayOrder;
    m_layout.Load("sp_book_box");
    m_layout.visible = 1;
    m_layout.alpha = 255;
    // On a null statement the layout stays loaded, but the flag, name and buttons are left unset,
    // and no click handler is bound.
    auto statement = PrepareGameStatement(SpecialBookScene::SceneName, "special_book", "select * from special_book where display_order = ?", m_gallery->queryLogged);
    if (statement == nullptr)
        return;
    statement->BindInt(1, displayOrder);
    int u = 0, v = 0;
    // Columns are read only from a row: without one the book stays locked
    // with empty texts.
    if (statement->Step()) {
        // Columns are read by position: 0 is the flag, 2 the scenario, 3 the event, and 4 and 5
        // are u and v. Column 1 is not read.
        m_flagName = statement->GetColumnText(0);
        m_scenarioFile = statement->GetColumnText(2);
        m_eventName = statement->GetColumnText(3);
        u = statement->GetColumnInt(4);
        v = statement->GetColumnInt(5);
    }
    statement->Finalize();
    ReadUnlocked();
    RefreshNewMark();
    ApplyThumbnail(u, v);
    name = std::to_string(displayOrder);
    // The buttons come last so that they see the m_unlocked value set by ReadUnlocked.
    ApplyButtons();
}

void BookItem::Refresh()
{
    ReadUnlocked();
    RefreshNewMark();
    // ApplyButtons runs after this and sets the thumbnail's source to the display-order cell, so
    // the (0, 0) here does not stay.
    ApplyThumbnail(0, 0);
    ApplyButtons();
}

void BookItem::ApplyButtons()
{
    if (auto* illust = dynamic_cast<Controls::Button*>(m_layout.FindChild("sp_book_illust"))) {
        // The handler is bound once per book, although ApplyButtons runs on every Refresh.
        if (!m_illustBound) {
            illust->SetEventHandler(Controls::Click, Controls::Bind<BookItem>(this, &BookItem::OnIllustButton));
            m_illustBound = true;
        }
        illust->visible = m_unlocked;
        illust->enabled = m_unlocked;
    }
    // The circle marks an open book and leads nowhere: it shows its disabled
    // look on a locked one, and neither takes a click nor asks for the hand.
    if (auto* circle = dynamic_cast<Controls::Button*>(m_layout.FindChild("sp_book_circle"))) {
        circle->enabled = m_unlocked;
        circle->passive = 1;
    }
    // The cell follows the display order whatever the row says.
    if (auto* thumbnail = dynamic_cast<Objects::BoardObject*>(m_layout.FindChild("thumbnail"));
        thumbnail != nullptr && thumbnail->GetBoard() != nullptr && m_displayOrder >= 0) {
        // Display order 4 gives column 1 and row 1, which is source (180, 208). Order 2 gives
        // (360, 0).
        thumbnail->GetBoard()->SetSourcePosition((m_displayOrder % 3) * CellWidth, (m_displayOrder / 3) * CellHeight);
    }
}

int BookItem::ReadUnlocked()
{
    const int value = SystemValue(m_flagName);
    // Any nonzero value counts as unlocked, including the 2 that OnBookClicked writes after a
    // replay.
    m_unlocked = value != 0 ? 1 : 0;
    return value;
}

void BookItem::RefreshNewMark()
{
    // Because OnBookClicked writes 2, a book that has been read keeps its thumbnail but loses this
    // mark.
    if (Objects::Object* mark = m_layout.FindChild("sp_book_new"))
        mark->visible = SystemValue(m_flagName) == 1 ? 1 : 0;
}

void BookItem::ApplyThumbnail(int x, int y)
{
    Objects::Object* thumbnail = m_layout.FindChild("thumbnail");
    if (thumbnail == nullptr)
        return;
    thumbnail->visible = m_unlocked;
    // The source is moved only for an unlocked book with a board. A locked one is just hidden.
    if (auto* board = dynamic_cast<Objects::BoardObject*>(thumbnail); board != nullptr && m_unlocked != 0 &&
                                                                        board->GetBoard() != nullptr)
        board->GetBoard()->SetSourcePosition(x, y);
}

bool BookItem::HitCollision(const Utility::Point& point) const
{
    const Objects::Object* area = m_layout.FindChild("collision_dummy");
    if (m_unlocked == 0 || area == nullptr)
        return false;
    // The area is in screen coordinates. A book at (100, 40) with the dummy at (12.5, 8) gives
    // left 112 and top 48. With a width of 150, x runs from 112 to 261.
    const int left = TruncatedPixel(x + area->x);
    const int top = TruncatedPixel(y + area->y);
    return point.x >= left && point.x < left + area->GetWidth() && point.y >= top &&
           point.y < top + area->GetHeight();
}

Utility::Point BookItem::ToLocal(const Utility::Point& point) const
{
    // Uses the same truncated origin as HitCollision. A cursor at (130, 60) with the book at
    // (100.9, 40) gives (30, 20).
    return {point.x - TruncatedPixel(x), point.y - TruncatedPixel(y)};
}

bool BookItem::HitsIllustration(const Utility::Point& local) const
{
    const auto* illust = dynamic_cast<const Controls::Button*>(m_layout.FindChild("sp_book_illust"));
    // Tested in the book's local coordinates, the same ones the layout received the release in.
    return illust != nullptr && illust->visible == 1 && illust->enabled != 0 && illust->HitTest(&local) != 0;
}

void BookItem::Finalize() { m_layout.Finalize(); }

void BookItem::Update() { m_layout.Update(); }

void BookItem::DrawWithTransform(const glm::mat4* parent)
{
    // The position is copied on every draw, so the x and y set by the gallery take effect without
    // a separate step.
    m_layout.x = x;
    m_layout.y = y;
    m_layout.DrawWithTransform(parent);
}

void BookItem::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (cursor == nullptr)
        return;
    const Utility::Point local = ToLocal(*cursor);
    m_layout.OnLeftButtonDown(&local);
}

void BookItem::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (cursor == nullptr)
        return;
    const Utility::Point local = ToLocal(*cursor);
    // The layout sees the release first, so the illustration button can fire its own Click before
    // the book decides.
    m_layout.OnLeftButtonUp(&local);
    // A release on the illustration button is the button's alone: one
    // click opens one scene.
    if (HitsIllustration(local) || !HitCollision(*cursor) || !IsCurrentScene(*m_gallery) || !TakeInput())
        return;
    // The gallery marks the book seen once its replay has opened.
    RaiseEvent(Controls::Click);
}

void BookItem::OnMouseMove(const Utility::Point* cursor)
{
    if (cursor == nullptr)
        return;
    const Utility::Point local = ToLocal(*cursor);
    m_layout.OnMouseMove(&local);
    // The hand cursor appears only over an unlocked book's area, since HitCollision is false for
    // locked ones. The layout gets the move either way.
    if (!HitCollision(*cursor))
        return;
    const SceneManager* manager = SceneManager::GetInstance();
    if (Input::MouseDecorater* decorater = manager != nullptr ? manager->GetMouseDecorater() : nullptr)
        decorater->SetCursorKind(Input::MouseDecorater::Hand);
}

// The gallery gets the book itself because it needs the book's event name.
void BookItem::OnIllustButton(Controls::Control*) { m_gallery->OnIllustClicked(this); }

// ---- SpecialBookScene

SpecialBookScene::SpecialBookScene() = default;

SpecialBookScene::~SpecialBookScene() = default;

void SpecialBookScene::Initialize()
{
    ResetCamera();
    // A failed layout load is only remembered here and is acted on by LeaveIfAsked in the first
    // Update.
    m_leaveAtFirstUpdate = !LoadScreenLayout(*this, SpecialBookScene::SceneName, "sp_book");
    BindSystemButtons();
    for (int d = 0; d < BookCount; ++d) {
        auto entry = std::make_unique<BookItem>(this);
        entry->Load(d);
        // The placeholder is numbered d + 1, so order 0 uses the first one. Without a placeholder
        // the book keeps its default position.
        if (const Objects::Object* box = GetLayout().FindChild(Utility::AppendTwoDigits("sp_book_box", d + 1))) {
            entry->x = std::trunc(box->x);
            entry->y = std::trunc(box->y);
        }
        entry->SetEventHandler(Controls::Click, Controls::Bind<SpecialBookScene>(this, &SpecialBookScene::OnBookClicked));
        m_entries.push_back(std::move(entry));
    }
}

void SpecialBookScene::Finalize()
{
    for (auto& entry : m_entries)
        entry->Finalize();
    // The books are finalized before the vector frees them, and only then the base scene.
    m_entries.clear();
    Scene::Finalize();
}

void SpecialBookScene::Update()
{
    if (LeaveIfAsked(*this, m_leaveAtFirstUpdate))
        return;
    Scene::Update();
    for (auto& entry : m_entries)
        entry->Update();
}

void SpecialBookScene::DrawScene()
{
    Scene::DrawScene();
    GetObjectManager().Draw();
    // The books are drawn after the object manager, so they appear over it.
    for (auto& entry : m_entries)
        entry->Draw();
}

void SpecialBookScene::OnActivate()
{
    // The first activation only clears the flags. The books keep what Load read.
    if (m_firstActivation != 0) {
        m_firstActivation = 0;
        m_pictureView = 0;
        return;
    }
    // OnIllustClicked sets m_pictureView to 1, so menu music is not resumed on return from the
    // picture view.
    if (m_pictureView == 0)
        ResumeMenuMusic();
    m_pictureView = 0;
    // A replay's script may have changed any flag meanwhile.
    for (auto& entry : m_entries)
        entry->Refresh();
}

void SpecialBookScene::Back(Controls::Control*) { LeaveGallery(*this, SpecialBookScene::SceneName); }

void SpecialBookScene::OnLeftButtonUp(const Utility::Point* cursor)
{
    GetLayout().OnLeftButtonUp(cursor);
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i]->OnLeftButtonUp(cursor);
}

void SpecialBookScene::OnMouseMove(const Utility::Point* cursor)
{
    GetLayout().OnMouseMove(cursor);
    for (auto& entry : m_entries)
        entry->OnMouseMove(cursor);
}

void SpecialBookScene::OnBookClicked(Controls::Control* sender)
{
    // Only BookItem senders are handled.
    auto* entry = dynamic_cast<BookItem*>(sender);
    if (entry == nullptr)
        return;
    // Marked read only once the replay has started.
    if (OpenReplay(*this, ReplaySceneName, entry->GetScenarioFile()) == nullptr)
        return;
    // The value 2 is nonzero, so the book stays unlocked. It is not 1, so its new mark goes away.
    if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
        system->SetValue(entry->GetFlagName(), 2);
    // Only this book is redrawn here. All books refresh in OnActivate.
    entry->RefreshNewMark();
}

void SpecialBookScene::OnIllustClicked(BookItem* entry)
{
    // Clicks are ignored while another scene is in front.
    if (entry == nullptr || !IsCurrentScene(*this))
        return;
    TakeInput();
    // Set before the viewer is made so OnActivate can tell the return apart. Each failure path
    // below resets it to 0.
    m_pictureView = 1;
    SceneManager* manager = SceneManager::GetInstance();
    Scene* made = manager->CreateScene("SpecialEventGraphicViewScene");
    auto* view = dynamic_cast<IPictureView*>(made);
    if (view == nullptr) {
        Debug::DebugManager::Log(made == nullptr ? "SpecialBookScene: scene not registered: SpecialEventGraphicViewScene\n"
                                                 : "SpecialBookScene: scene of an unexpected class: "
                                                   "SpecialEventGraphicViewScene\n");
        // An object of the wrong class is handed to DiscardScene. A null one needs nothing.
        if (made != nullptr)
            DiscardScene(made);
        m_pictureView = 0;
        return;
    }
    // The switch is set before Open, because Open decides from it whether the picture-only button
    // is shown and bound.
    view->SetClickPictureSwitch(0);
    view->Open(entry->GetEventName());
    // Open has already run, so the viewer is set up before the snapshot, parenting and activation.
    manager->AddSnapshot();
    made->SetParent(this);
    manager->ActivateScene(made, this);
}

} // namespace Scenes
