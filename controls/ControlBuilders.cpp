#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "objects/ButtonLoader.h"
#include "objects/ScrollbarLoader.h"

// The object loader reads definition files below the controls; the controls
// tell it how to build themselves from what it read.
namespace Controls {

namespace {

Objects::Object* BuildButton(Objects::ButtonDefinition& d)
{
    auto* button = new Button;
    button->name = d.name;
    button->imageFile = d.pictureFile;
    button->clickSound = d.clickSound;
    button->normal = d.normal;
    button->hovered = d.hover;
    button->pressed = d.pressed;
    button->disabled = d.disabled;
    button->effect = d.clickEffect;
    button->effectExtra = d.clickEffectExtra;
    button->alpha = 255;
    button->Initialize();
    return button;
}

Objects::Object* BuildScrollbar(Objects::ScrollbarDefinition& d)
{
    auto* bar = new Scrollbar;
    bar->name = d.name;
    bar->imageFile = d.pictureFile;
    bar->orientation = d.orientation;
    bar->travelStart = d.travelStart;
    bar->travelEnd = d.travelEnd;
    bar->track = d.track;
    bar->knob = d.knob;
    bar->knobDragged = d.knobDragged;
    bar->alpha = 255;
    bar->Initialize();
    return bar;
}

struct Registration {
    Registration()
    {
        Objects::ButtonLoader::SetBuilder(&BuildButton);
        Objects::ScrollbarLoader::SetBuilder(&BuildScrollbar);
    }
} const g_registration;

} // namespace

} // namespace Controls
