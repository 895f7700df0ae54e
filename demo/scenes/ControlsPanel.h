#pragma once

#include "controls/Control.h"

namespace Objects {
class BoardObject;
class LayoutObject;
}

namespace Controls {
class Accessory;
class Button;
class MultiSelect;
class Scrollbar;
class VolumeSlider;
}

namespace Demo {

// Wires the demo's controls screen (layout "demo_controls"): the "拡大"
// button steps the swatch through its colours, the diamond button stops and
// starts the star, the radio group picks the swatch colour, the scroll bar
// (or the wheel) its opacity, the level bar the music volume, and a click on
// the drifting star follows its jump target by turning it round.
//
// The panel is a child of the layout it wires and draws nothing: it goes
// when the layout goes, so no handler outlives the buttons that call it,
// and the layout hands it the wheel.
class ControlsPanel : public Controls::Control {
public:
    static constexpr const char* LayoutName = "demo_controls";
    static constexpr const char* LabelFont = "メイリオ14";
    static constexpr int ColorCount = 3;
    static const uint32_t Colors[ColorCount];

    // Builds the radio group and level bar over the layout's buttons, binds
    // every handler and adds the panel, the two groups and a label for each
    // control to the layout.
    // Missing children are logged and left out; the rest still works.
    static ControlsPanel* Attach(Objects::LayoutObject& layout);

    void OnWheel(int delta) override;

    Controls::MultiSelect* GetColorGroup() const { return m_colors; }
    Controls::VolumeSlider* GetLevelBar() const { return m_levels; }
    Controls::Accessory* GetStar() const { return m_star; }
    Objects::BoardObject* GetSwatch() const { return m_swatch; }
    int GetStarJumps() const { return m_starJumps; }

private:
    void OnZoomClick(Controls::Control* sender);
    void OnDiamondClick(Controls::Control* sender);
    void OnColorChanged(Controls::Control* sender);
    void OnOpacityChanged(Controls::Control* sender);
    void OnLevelChanged(Controls::Control* sender);
    void OnStarClick(Controls::Control* sender);

    void DriveStar(float speed);
    void ApplyColor();
    void ApplyOpacity();

    Controls::MultiSelect* m_colors = nullptr;
    Controls::VolumeSlider* m_levels = nullptr;
    Controls::Scrollbar* m_opacity = nullptr;
    Controls::Accessory* m_star = nullptr;
    Objects::BoardObject* m_swatch = nullptr;
    float m_starSpeed = 1.5f;
    int m_starJumps = 0;
};

} // namespace Demo
