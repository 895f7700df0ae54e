/*
 * Holds a screen's objects as a list of owned raw pointers: Load appends and initialises those
 * read from a layout file, AddChild and TakeChild move ownership in and out, and Finalize
 * finalises and deletes them all. Update, drawing and input walk the list; drawing passes the
 * layout's alpha and transform to the children, and input reaches only children that implement the
 * listener interfaces, presses in list order and every other event from the back.
 */
#include "objects/LayoutObject.h"

#include <algorithm>

#include "controls/Button.h"
#include "data/FileManager.h"
#include "debug/DebugManager.h"
#include "objects/IAnimationOwner.h"
#include "objects/LayoutLoader.h"

namespace Objects {

LayoutObject::LayoutObject() = default;

LayoutObject::~LayoutObject()
{
    Finalize();
}

bool LayoutObject::Load(const std::string& name)
{
    if (name.empty())
        return false;
    const IO::FileManager* files = IO::FileManager::GetInstance();
    // Without a file manager the bare name plus ".qvlay" is opened; an empty name fails without a
    // log.
    const std::string path =
        (files != nullptr ? files->GetPath(IO::FolderKind::Layout) : std::string()) + name + ".qvlay";
    const size_t first = m_children.size();
    if (!LayoutLoader::Load(path, m_children)) {
        // What was read stays, uninitialised: the owner's searches find the
        // named children it can, and nothing half-read is drawn from a texture.
        Debug::DebugManager::LogF("layout object initialize error(%s)\n", path.c_str());
        return false;
    }
    // Only the children appended by this load are initialised; earlier ones are left alone.
    for (size_t i = first; i < m_children.size(); ++i)
        m_children[i]->Initialize();
    return true;
}

Object* LayoutObject::FindChild(std::string_view name) const
{
    // The first child in list order with that exact name wins.
    for (Object* child : m_children)
        if (child->name == name)
            return child;
    return nullptr;
}

Object* LayoutObject::FindChildContaining(std::string_view text) const
{
    // Substring match; an empty text matches the first child, since every name contains it.
    for (Object* child : m_children)
        if (child->name.find(text) != std::string::npos)
            return child;
    return nullptr;
}

LayoutObject::Span LayoutObject::ChildrenSpan(bool downColumn, std::string_view except) const
{
    Span span;
    for (const Object* child : m_children) {
        // Children with no length on the axis, or with the excepted name, are skipped. Example
        // across: x 10 width 50 and x 100 width 20 give low 10 and high 120; top is the smallest y
        // either way.
        const int length = downColumn ? child->GetHeight() : child->GetWidth();
        if (length <= 0 || (!except.empty() && child->name == except))
            continue;
        const int at = static_cast<int>(downColumn ? child->y : child->x);
        const int y = static_cast<int>(child->y);
        span.low = span.any ? std::min(span.low, at) : at;
        span.high = span.any ? std::max(span.high, at + length) : at + length;
        span.top = span.any ? std::min(span.top, y) : y;
        span.any = true;
    }
    return span;
}

bool LayoutObject::ButtonTakesClick(const Utility::Point& cursor) const
{
    for (const Object* child : m_children) {
        const auto* button = dynamic_cast<const Controls::Button*>(child);
        if (button != nullptr && button->TakesClick(&cursor))
            return true;
    }
    return false;
}

void LayoutObject::RestartAccessoryAnimations()
{
    for (Object* child : m_children)
        if (auto* owner = dynamic_cast<IAnimationOwner*>(child))
            owner->RestartAnimations();
}

void LayoutObject::AddChild(Object* child)
{
    // Null is ignored; an added child is deleted by Finalize like a loaded one.
    if (child != nullptr)
        m_children.push_back(child);
}

Object* LayoutObject::TakeChild(Object* child)
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return nullptr;
    // Only unlinks: the child is neither finalised nor deleted and belongs to the caller again.
    m_children.erase(it);
    return child;
}

void LayoutObject::Finalize()
{
    // Detach the list first: a child's finalisation that looks at the layout
    // sees it empty, never a deleted child.
    std::vector<Object*> children;
    children.swap(m_children);
    for (Object* child : children) {
        child->Finalize();
        delete child;
    }
}

void LayoutObject::Update()
{
    // The size is re-read each step, so a child appended during an update is updated in the same
    // pass.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Update();
}

void LayoutObject::DrawWithTransform(const glm::mat4* parent)
{
    const glm::mat4 m = LocalTransform(parent);
    for (Object* child : m_children) {
        // A hidden child is still drawn, with alpha 0; a child keeping its own alpha is not
        // overwritten.
        if (child->visible == 0)
            child->alpha = 0;
        else if (child->keepOwnAlpha == 0)
            child->alpha = alpha;
        child->DrawWithTransform(&m);
    }
}

template <class Listener, class Call>
void LayoutObject::Forward(bool reverse, Call call)
{
    // Indexes, not iterators: a handler may add a child (it then misses this
    // event), and the list is never shortened while a layout is in use.
    const size_t n = m_children.size();
    for (size_t k = 0; k < n && k < m_children.size(); ++k) {
        // Going backward, the last child, drawn last and so on top, hears the event first; every
        // listener hears it and none can stop the rest.
        Object* child = m_children[reverse ? n - 1 - k : k];
        if (auto* listener = dynamic_cast<Listener*>(child))
            call(*listener);
    }
}

void LayoutObject::OnLeftButtonDown(const Utility::Point* cursor)
{
    Forward<Input::IMouseListener>(false, [&](Input::IMouseListener& l) { l.OnLeftButtonDown(cursor); });
}

void LayoutObject::OnLeftButtonUp(const Utility::Point* cursor)
{
    Forward<Input::IMouseListener>(true, [&](Input::IMouseListener& l) { l.OnLeftButtonUp(cursor); });
}

void LayoutObject::OnRightButtonDown(const Utility::Point* cursor)
{
    Forward<Input::IMouseListener>(true, [&](Input::IMouseListener& l) { l.OnRightButtonDown(cursor); });
}

void LayoutObject::OnRightButtonUp(const Utility::Point* cursor)
{
    Forward<Input::IMouseListener>(true, [&](Input::IMouseListener& l) { l.OnRightButtonUp(cursor); });
}

void LayoutObject::OnWheel(int delta)
{
    Forward<Input::IMouseListener>(true, [&](Input::IMouseListener& l) { l.OnWheel(delta); });
}

void LayoutObject::OnMouseMove(const Utility::Point* cursor)
{
    Forward<Input::IMouseListener>(true, [&](Input::IMouseListener& l) { l.OnMouseMove(cursor); });
}

void LayoutObject::OnKeyDown(int key)
{
    Forward<Input::IKeyboardListener>(true, [&](Input::IKeyboardListener& l) { l.OnKeyDown(key); });
}

void LayoutObject::OnKeyUp(int key)
{
    Forward<Input::IKeyboardListener>(true, [&](Input::IKeyboardListener& l) { l.OnKeyUp(key); });
}

} // namespace Objects
