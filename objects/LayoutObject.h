#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"
#include "objects/Object.h"

namespace Objects {

// A screen, message window, dialog or popup assembled from a layout file: a
// flat list of pictures and controls drawn relative to the layout's position
// and with its alpha. The layout is not an input listener of the input
// manager: its owner hands it the events, and it passes them to every child
// that listens.
class LayoutObject : public Object, public Input::IMouseListener, public Input::IKeyboardListener {
public:
    LayoutObject();
    ~LayoutObject() override;

    // Reads "<layout folder><name>.qvlay" into the child list and, when the
    // whole file was read, initialises every child in order. An empty name
    // does nothing. Returns whether the file was read.
    bool Load(const std::string& name);

    // The first child, in file order, with exactly that name; null when none.
    Object* FindChild(std::string_view name) const;
    // The first child whose name contains the text (an empty text: the first child).
    Object* FindChildContaining(std::string_view text) const;
    // Where the children that have a size stand together: along x (or y,
    // `downColumn`), from the nearest edge to the farthest, and the topmost
    // child's y. `any` is false when no child has a size that way. A child
    // named `except` is left out (a text placed inside the frame).
    struct Span {
        bool any = false;
        int low = 0;
        int high = 0;
        int top = 0;
    };
    Span ChildrenSpan(bool downColumn, std::string_view except = {}) const;
    // Whether a button of the layout, a greyed one included, takes a left
    // release at the cursor (Controls::Button::TakesClick).
    bool ButtonTakesClick(const Utility::Point& cursor) const;
    // Every accessory's animations start over, visible and looping.
    void RestartAccessoryAnimations();
    const std::vector<Object*>& GetChildren() const { return m_children; }
    // Takes ownership of a child built by hand (appended last, not initialised).
    void AddChild(Object* child);
    // Gives up a child: it leaves the list and the caller owns it. Null when
    // it is not a child.
    Object* TakeChild(Object* child);

    void Finalize() override;
    void Update() override;
    // Children are drawn in file order after the layout's translation; each
    // takes the layout's alpha unless it keeps its own, and an invisible
    // child's alpha becomes 0 (it is still called, to keep its own state).
    void DrawWithTransform(const glm::mat4* parent) override;
    void Draw() override { DrawWithTransform(nullptr); }

    // A press goes to the children in file order; every other mouse event and
    // the keys go last child first. Every listening child gets every event.
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnRightButtonDown(const Utility::Point* cursor) override;
    void OnRightButtonUp(const Utility::Point* cursor) override;
    void OnWheel(int delta) override;
    void OnMouseMove(const Utility::Point* cursor) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;

private:
    template <class Listener, class Call>
    void Forward(bool reverse, Call call);

    std::vector<Object*> m_children;
};

} // namespace Objects
