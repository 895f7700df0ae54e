#pragma once

#include <array>
#include <string>

#include "controls/Control.h"

namespace Objects {
class LayoutObject;
}

namespace Controls {

class Button;

// A level bar of seven buttons of a layout: level i lights buttons 0..i.
// Every click raises ValueChanged, also one that keeps the level. It draws
// nothing.
class VolumeSlider : public Control {
public:
    static constexpr int Steps = 7;

    // Button i is the layout's first child named names[i] when that is a
    // button; a missing one leaves its entry null.
    void AddButtons(Objects::LayoutObject& layout, const std::array<std::string, Steps>& names);
    // Levels of 7 and above are ignored; a negative level unchecks all. No event.
    void SetLevel(int value);
    // The pointers are dropped (the buttons stay in their layout); the level stays.
    void Finalize() override { m_buttons.fill(nullptr); }
    Button* GetButton(int i) const { return i >= 0 && i < Steps ? m_buttons[static_cast<size_t>(i)] : nullptr; }

    int level = 0;

private:
    void OnMemberClick(Control* sender);

    std::array<Button*, Steps> m_buttons{};
};

} // namespace Controls
