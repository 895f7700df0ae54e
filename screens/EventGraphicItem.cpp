/*
 * Builds one gallery slot from a layout. Setup reads the event's system value to decide whether
 * the slot is unlocked and new, then loads its thumbnail. The value is read three ways: 0 is
 * locked, 1 is unlocked but not viewed, and other nonzero values are viewed; OnLeftButtonUp stores
 * 2. HoverTest lights "base_on" in place of "base" under the pointer, and it is also the hit test
 * for clicks and for the hand cursor.
 */
#include "screens/EventGraphicItem.h"

#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoardManager.h"
#include "input/MouseDecorater.h"
#include "objects/BoardObject.h"
#include "screens/ExtrasSupport.h"
#include "screens/ScreenSupport.h"

namespace Scenes {

EventGraphicItem::EventGraphicItem() = default;
EventGraphicItem::~EventGraphicItem() = default;

void EventGraphicItem::Setup(const std::string& eventName, int movieFlag, std::set<std::string>* loggedTables)
{
    // Tables that fail to prepare are logged once per set; sharing the gallery's set keeps many
    // items from logging the same table.
    m_loggedTables = loggedTables != nullptr ? loggedTables : &m_ownLoggedTables;
    m_layout.Load(movieFlag != 0 ? MovieLayout : PictureLayout);
    m_layout.visible = 1;
    m_layout.alpha = 255;
    m_movie = movieFlag != 0;
    m_eventName = eventName;
    // Must come before LoadThumbnail, which reads m_unlocked.
    UpdateUnlocked();
    UpdateNewMark();
    LoadThumbnail();
    name = eventName;
    // A locked item shows no frame.
    Show("base", m_unlocked);
    Show("base_on", false);
}

void EventGraphicItem::Show(const char* child, bool visible)
{
    if (Objects::Object* object = m_layout.FindChild(child))
        object->visible = visible ? 1 : 0;
}

void EventGraphicItem::UpdateUnlocked() { m_unlocked = SystemValue(m_eventName) != 0; }

void EventGraphicItem::UpdateNewMark() { Show("new", SystemValue(m_eventName) == 1); }

void EventGraphicItem::LoadThumbnail()
{
    auto* thumbnail = dynamic_cast<Objects::BoardObject*>(m_layout.FindChild("thumbnail"));
    // A locked item hides the thumbnail child and loads nothing.
    if (!m_unlocked) {
        Show("thumbnail", false);
        return;
    }
    if (thumbnail == nullptr)
        return;
    std::string file;
    // Movies and the "complete" item use a file named after the event. Other events use the image
    // of their first page, the one at display order 0.
    if (m_movie || m_eventName == "complete") {
        file = m_eventName + ".png";
    } else {
        auto statement = PrepareGameStatement(
            "SpecialGraphicScene", "eventgraphicclick_info",
            "select imagefile from eventgraphicclick_info where eventname = ? and display_order = 0", *m_loggedTables);
        // If the statement cannot be prepared or returns no row, file stays empty and the slot
        // keeps its own picture.
        if (statement != nullptr) {
            statement->BindText(1, m_eventName);
            if (statement->Step())
                file = statement->GetColumnText(0);
        }
    }
    const std::string path = ResourcePath(static_cast<int>(IO::FolderKind::Texture), "Event/thumbnail/" + file);
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // Nothing loads without a file name, a resolved path or a board manager; the board is made at
    // the thumbnail child's size.
    if (file.empty() || path.empty() || boards == nullptr)
        return;
    // A thumbnail that cannot be loaded leaves the slot's own picture.
    if (Drawing::TextureBoard* board = boards->CreateBoardFromFile(thumbnail->GetWidth(), thumbnail->GetHeight(), path))
        thumbnail->AdoptBoard(board);
}

int EventGraphicItem::GetWidth() const
{
    const Objects::Object* base = m_layout.FindChild("base");
    // Without a "base" child the item reports a size of 0.
    return base != nullptr ? base->GetWidth() : 0;
}

int EventGraphicItem::GetHeight() const
{
    const Objects::Object* base = m_layout.FindChild("base");
    return base != nullptr ? base->GetHeight() : 0;
}

void EventGraphicItem::Finalize() { m_layout.Finalize(); }

void EventGraphicItem::Update() { m_layout.Update(); }

void EventGraphicItem::DrawWithTransform(const glm::mat4* parent)
{
    // The layout is drawn at the item's position, copied on every draw.
    m_layout.x = x;
    m_layout.y = y;
    m_layout.DrawWithTransform(parent);
}

bool EventGraphicItem::HoverTest(const Utility::Point* cursor)
{
    // With a locked item or no cursor, the frame stays unlit and nothing is hit.
    if (!m_unlocked || cursor == nullptr) {
        Show("base_on", false);
        return false;
    }
    const Objects::Object* base = m_layout.FindChild("base");
    if (base == nullptr) {
        if (!m_noBaseLogged)
            Debug::DebugManager::LogF("EventGraphicItem: %s has no \"base\"; it cannot be clicked\n",
                                      m_eventName.c_str());
        // Set after the first log, so a missing "base" is reported once per item.
        m_noBaseLogged = true;
        return false;
    }
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    // Right and bottom edges are outside: with x = 100 and a width of 200, 299 hits and 300 does
    // not.
    const bool inside =
        cursor->x >= left && cursor->x < left + base->GetWidth() && cursor->y >= top && cursor->y < top + base->GetHeight();
    Show("base", !inside);
    Show("base_on", inside);
    return inside;
}

void EventGraphicItem::OnLeftButtonUp(const Utility::Point* cursor)
{
    // One release opens one thing, and only on the screen in front.
    if (!HoverTest(cursor) || !TakeInput())
        return;
    // The value 2 marks the event viewed, so the UpdateNewMark call below hides the "new" mark.
    if (Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance())
        system->SetValue(m_eventName, 2);
    UpdateNewMark();
    RaiseEvent(Controls::Click);
}

void EventGraphicItem::OnMouseMove(const Utility::Point* cursor)
{
    if (!HoverTest(cursor))
        return;
    if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
        decorater->SetCursorKind(Input::MouseDecorater::Hand);
}

} // namespace Scenes
