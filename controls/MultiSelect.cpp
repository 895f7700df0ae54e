/*
 * Makes a group of layout buttons act as a radio group by handling each member's Click and
 * checking only the clicked one.
 */
#include "controls/MultiSelect.h"

#include "controls/Button.h"
#include "objects/LayoutObject.h"

namespace Controls {

void MultiSelect::AddButtons(Objects::LayoutObject& layout, const std::vector<std::string>& names)
{
    for (const std::string& n : names) {
        auto* button = dynamic_cast<Button*>(layout.FindChild(n));
        if (button == nullptr)
            continue;
        m_buttons.push_back(button);
        button->SetEventHandler(Click, Bind(this, &MultiSelect::OnMemberClick));
    }
}

int MultiSelect::GetSelectedIndex() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->checked != 0)
            return static_cast<int>(i);
    return -1;
}

void MultiSelect::SetSelectedIndex(int index)
{
    for (Button* button : m_buttons)
        button->SetChecked(0);
    if (index >= 0 && static_cast<size_t>(index) < m_buttons.size())
        m_buttons[static_cast<size_t>(index)]->checked = 1;
}

void MultiSelect::OnMemberClick(Control* sender)
{
    // Comparing before and after means a click on the member already checked raises no
    // ValueChanged, and a sender that is not a button changes nothing.
    const int old = GetSelectedIndex();
    if (auto* clicked = dynamic_cast<Button*>(sender)) {
        for (Button* button : m_buttons)
            button->SetChecked(0);
        clicked->checked = 1;
    }
    if (GetSelectedIndex() != old)
        RaiseEvent(ValueChanged);
}

} // namespace Controls
