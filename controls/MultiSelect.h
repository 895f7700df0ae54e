#pragma once

#include <string>
#include <vector>

#include "controls/Control.h"

namespace Objects {
class LayoutObject;
}

namespace Controls {

class Button;

// A radio group over buttons of a layout: at most one member is checked, and
// ValueChanged is raised when a click changes which. It draws nothing.
class MultiSelect : public Control {
public:
    // Appends the layout's first child of each name that is a button, and
    // binds its click. Names without such a child are skipped, so indexes
    // count only the buttons found.
    void AddButtons(Objects::LayoutObject& layout, const std::vector<std::string>& names);
    // The first checked member; -1 when none.
    int GetSelectedIndex() const;
    // Checks the member at the index and unchecks the others; an index that
    // names no member (-1, a damaged stored value) leaves none checked, so
    // that a group can be put back to showing nothing. No event.
    void SetSelectedIndex(int index);
    // The members stay in their layout.
    void Finalize() override { m_buttons.clear(); }
    const std::vector<Button*>& GetButtons() const { return m_buttons; }

private:
    void OnMemberClick(Control* sender);

    std::vector<Button*> m_buttons;
};

} // namespace Controls
