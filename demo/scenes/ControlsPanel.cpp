/*
 * Wires the named children of a controls layout to a ControlsPanel that is itself one of that
 * layout's children. Attach looks each child up by name, builds the radio group and level bar over
 * buttons that already exist, binds every handler to the panel, and then puts the swatch and star
 * into their first state. The handlers share the panel's pointers to the swatch, scroll bar, radio
 * group, level bar and star; a child that is missing leaves its pointer null, and the code that
 * uses the swatch, scroll bar or star checks for that first. ApplyColor and ApplyOpacity are the
 * only code here that writes the swatch, both at attach time and from the handlers.
 */
#include "demo/scenes/ControlsPanel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "controls/Accessory.h"
#include "controls/Button.h"
#include "controls/MultiSelect.h"
#include "controls/PolygonRegion.h"
#include "controls/Scrollbar.h"
#include "controls/VolumeSlider.h"
#include "data/Preference.h"
#include "debug/DebugManager.h"
#include "objects/BoardObject.h"
#include "objects/LayoutObject.h"
#include "objects/Text.h"

namespace Demo {

const uint32_t ControlsPanel::Colors[ControlsPanel::ColorCount] = {0xFFE05050u, 0xFF50C060u, 0xFF5080E0u};

namespace {

template <class T>
T* Find(Objects::LayoutObject& layout, const char* name)
{
    // The cast also checks the type, so a child with the right name but the wrong type is logged
    // and returned as null, the same as a missing one.
    T* child = dynamic_cast<T*>(layout.FindChild(name));
    if (child == nullptr)
        Debug::DebugManager::LogF("ControlsPanel: the layout has no %s.\n", name);
    return child;
}

// What each control does, on the line above it.
struct Label {
    int x;
    int y;
    const char* text;
};
// Positions are in the layout's own coordinates, because the texts become its children; each label
// sits on the line above the control it names.
constexpr Label kLabels[] = {
    {36, 76, "色を送る"},
    {22, 142, "星の停止"},
    {92, 142, "色を選ぶ"},
    {190, 142, "見本"},
    {36, 210, "見本の濃さ（ホイールでも）"},
    {36, 260, "音楽の音量"},
    {36, 304, "星：クリックで向きを反転"},
};

void AddLabels(Objects::LayoutObject& layout)
{
    for (const Label& label : kLabels) {
        auto* text = new Objects::Text();
        text->Initialize();
        // The label text goes into the name so that every label child gets a distinct name within
        // the layout.
        text->name = std::string("demo_label_") + label.text;
        text->x = static_cast<float>(label.x);
        text->y = static_cast<float>(label.y);
        text->SetText(label.text, ControlsPanel::LabelFont, 0xFFFFFFFFu, 1, 0, 0xFFE8ECF8u, 0xFF000000u, 0xFF000000u);
        layout.AddChild(text);
    }
}

} // namespace

ControlsPanel* ControlsPanel::Attach(Objects::LayoutObject& layout)
{
    auto* panel = new ControlsPanel;
    panel->name = "demo_panel_wiring";
    layout.AddChild(panel);
    AddLabels(layout);

    if (auto* zoom = Find<Controls::Button>(layout, "demo_zoom"))
        zoom->SetEventHandler(Controls::Click, Controls::Bind(panel, &ControlsPanel::OnZoomClick));

    // The diamond is hit on its diamond only, not on the corners of its cell.
    if (auto* diamond = Find<Controls::Button>(layout, "demo_diamond")) {
        // The polygon is given in absolute coordinates, the layout's position plus the button's
        // offset, taken once here; for example, a layout at (100,50) with a 40x40 button at
        // (20,30) gives corners (140,80), (160,100), (140,120) and (120,100).
        const int left = static_cast<int>(layout.x + diamond->x);
        const int top = static_cast<int>(layout.y + diamond->y);
        const int w = diamond->GetWidth();
        const int h = diamond->GetHeight();
        diamond->SetHitRegion(Controls::PolygonRegion::Create(
            {{left + w / 2, top}, {left + w, top + h / 2}, {left + w / 2, top + h}, {left, top + h / 2}}));
        diamond->SetEventHandler(Controls::Click, Controls::Bind(panel, &ControlsPanel::OnDiamondClick));
    }

    panel->m_colors = new Controls::MultiSelect;
    panel->m_colors->name = "demo_colors";
    panel->m_colors->AddButtons(layout, {"demo_radio0", "demo_radio1", "demo_radio2"});
    panel->m_colors->SetEventHandler(Controls::ValueChanged, Controls::Bind(panel, &ControlsPanel::OnColorChanged));
    layout.AddChild(panel->m_colors);

    panel->m_levels = new Controls::VolumeSlider;
    panel->m_levels->name = "demo_levels";
    // The bar's buttons are expected to be named demo_level0 up to demo_level followed by Steps-1,
    // one for each step.
    std::array<std::string, Controls::VolumeSlider::Steps> steps;
    for (int i = 0; i < Controls::VolumeSlider::Steps; ++i)
        steps[static_cast<size_t>(i)] = "demo_level" + std::to_string(i);
    panel->m_levels->AddButtons(layout, steps);
    panel->m_levels->SetEventHandler(Controls::ValueChanged, Controls::Bind(panel, &ControlsPanel::OnLevelChanged));
    layout.AddChild(panel->m_levels);
    const Variable::Preference* preference = Variable::Preference::GetInstance();
    // The bar starts at the stored music volume clamped to 0..6, or at 6 with no preference; only
    // the bar's level is set here, nothing is stored.
    panel->m_levels->SetLevel(preference != nullptr ? std::clamp(preference->bgmvolume, 0, 6) : 6);

    panel->m_swatch = Find<Objects::BoardObject>(layout, "demo_swatch");
    if (panel->m_swatch != nullptr)
        panel->m_swatch->keepOwnAlpha = 1; // the scroll bar sets it
    panel->m_opacity = Find<Controls::Scrollbar>(layout, "demo_scroll");
    if (panel->m_opacity != nullptr) {
        panel->m_opacity->SetEventHandler(Controls::ValueChanged,
                                          Controls::Bind(panel, &ControlsPanel::OnOpacityChanged));
        panel->m_opacity->SetValue(1.0);
    }
    // The selection and the scroll value are set before the two Apply calls, so the swatch starts
    // in the first colour at alpha 255.
    panel->m_colors->SetSelectedIndex(0);
    panel->ApplyColor();
    panel->ApplyOpacity();

    // The star drifts to the right across the whole screen and comes back in
    // on the left; its jump target makes it clickable.
    panel->m_star = Find<Controls::Accessory>(layout, "demo_star");
    if (panel->m_star != nullptr) {
        panel->m_star->jumpFile = "demo";
        panel->m_star->jumpBlock = "turn_round";
        panel->DriveStar(panel->m_starSpeed);
        panel->m_star->SetEventHandler(Controls::Click, Controls::Bind(panel, &ControlsPanel::OnStarClick));
    }
    return panel;
}

void ControlsPanel::ApplyColor()
{
    if (m_swatch == nullptr || m_colors == nullptr)
        return;
    const int index = m_colors->GetSelectedIndex();
    // An index outside the table, such as -1 with nothing selected, falls back to the first
    // colour; all four corners get the same value, so the swatch is one flat colour.
    const uint32_t color = Colors[index >= 0 && index < ColorCount ? index : 0];
    m_swatch->colorLeftTop = m_swatch->colorLeftBottom = m_swatch->colorRightTop = m_swatch->colorRightBottom = color;
}

void ControlsPanel::ApplyOpacity()
{
    if (m_swatch == nullptr || m_opacity == nullptr)
        return;
    const float value = std::clamp(m_opacity->GetValue(), 0.0f, 1.0f);
    // Maps 0..1 onto alpha 48..255, so the swatch never fully disappears; for example, 0.5 gives
    // 48 + lround(103.5) = 48 + 104 = 152.
    m_swatch->alpha = 48 + static_cast<int>(std::lround(207.0f * value));
}

void ControlsPanel::OnZoomClick(Controls::Control*)
{
    if (m_colors == nullptr)
        return;
    // Cycles through the colours: 2 wraps to 0, and no selection (-1) counts as 0 and goes to 1.
    m_colors->SetSelectedIndex((std::max(m_colors->GetSelectedIndex(), 0) + 1) % ColorCount);
    ApplyColor();
}

void ControlsPanel::OnDiamondClick(Controls::Control*)
{
    if (m_star == nullptr)
        return;
    // A non-zero moveX means the star is moving: its speed is kept and the star stops. A stopped
    // star restarts at the kept speed, including any sign flip made by OnStarClick while it was
    // stopped.
    if (m_star->moveX != 0.0f) {
        m_starSpeed = m_star->moveX;
        DriveStar(0.0f);
    } else {
        DriveStar(m_starSpeed);
    }
}

// Expects m_star to be non-null; every caller checks for that first.
void ControlsPanel::DriveStar(float speed)
{
    m_star->moveX = speed;
    // The wrap points are worked out again from where the star is now.
    if (speed == 0.0f)
        return;
    // The start point is reset to where the star is now, so a resumed or reversed star carries on
    // from its place instead of jumping back.
    m_star->startX = m_star->x;
    m_star->startY = m_star->y;
    m_star->SetupMotion();
}

void ControlsPanel::OnColorChanged(Controls::Control*)
{
    ApplyColor();
}

void ControlsPanel::OnOpacityChanged(Controls::Control*)
{
    ApplyOpacity();
}

void ControlsPanel::OnLevelChanged(Controls::Control*)
{
    // The music follows the bar for this visit only; the player's stored
    // volume is the settings screen's to change.
    if (Audio::SoundManager* sound = Audio::SoundManager::GetInstance())
        sound->SetChannelGain(Audio::Bgm, Variable::VolumeGain(m_levels->level));
}

void ControlsPanel::OnStarClick(Controls::Control*)
{
    if (m_star == nullptr)
        return;
    // Counts every click, whether the star is moving or stopped; tests read it with GetStarJumps.
    ++m_starJumps;
    Debug::DebugManager::LogF("ControlsPanel: the star jumps to %s/%s.\n", m_star->jumpFile.c_str(),
                              m_star->jumpBlock.c_str());
    // Its jump target turns it round; a stopped star turns round when it starts again.
    if (m_star->moveX == 0.0f)
        m_starSpeed = -m_starSpeed;
    else
        DriveStar(-m_star->moveX);
}

void ControlsPanel::OnWheel(int delta)
{
    if (m_opacity == nullptr || delta == 0)
        return;
    // A notch up moves the knob an eighth of the travel toward its start, a
    // notch down toward its end.
    const double step = delta > 0 ? -0.125 : 0.125;
    // Only the sign of delta counts, so each wheel event moves the knob one eighth, whatever its
    // size; for example, 0.5 moved up becomes 0.375, which gives alpha 48 + 78 = 126.
    m_opacity->SetValue(std::clamp(static_cast<double>(m_opacity->GetValue()) + step, 0.0, 1.0));
    ApplyOpacity();
}

} // namespace Demo
