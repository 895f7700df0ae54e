/*
 * Keeps a seven-step level bar in step with a layout's buttons: AddButtons binds each found
 * button's Click to OnMemberClick, which turns the clicked button's index into a level through
 * SetLevel and then raises ValueChanged.
 */
#include "controls/VolumeSlider.h"

#include "controls/Button.h"
#include "objects/LayoutObject.h"

namespace Controls {

void VolumeSlider::AddButtons(Objects::LayoutObject& layout, const std::array<std::string, Steps>& names)
{
    for (int i = 0; i < Steps; ++i) {
        auto* button = dynamic_cast<Button*>(layout.FindChild(names[static_cast<size_t>(i)]));
        m_buttons[static_cast<size_t>(i)] = button;
        if (button != nullptr)
            button->SetEventHandler(Click, Bind(this, &VolumeSlider::OnMemberClick));
    }
}

void VolumeSlider::SetLevel(int value)
{
    if (value >= Steps)
        return;
    // The level is stored before the checks below, so it changes even when the first button is
    // missing and nothing is lit.
    level = value;
    // The first button stands for the whole bar: without it nothing is lit.
    if (m_buttons[0] == nullptr)
        return;
    for (Button* button : m_buttons)
        if (button != nullptr)
            button->SetChecked(0);
    // Example: SetLevel(3) checks buttons 0 to 3. A negative value skips this loop, so all buttons
    // stay unchecked while level holds that negative value.
    for (int i = 0; i <= value; ++i)
        if (Button* button = m_buttons[static_cast<size_t>(i)])
            button->checked = 1;
}

void VolumeSlider::OnMemberClick(Control* sender)
{
    for (Button* button : m_buttons)
        if (button != nullptr)
            button->SetChecked(0);
    for (int i = 0; i < Steps; ++i) {
        // The null test keeps a null sender from matching the entry of a missing button.
        if (m_buttons[static_cast<size_t>(i)] != nullptr && m_buttons[static_cast<size_t>(i)] == sender) {
            SetLevel(i);
            break;
        }
    }
    RaiseEvent(ValueChanged);
}

} // namespace Controls
