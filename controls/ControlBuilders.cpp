#include "controls/Accessory.h"
#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "objects/AccessoryLoader.h"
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
    // Buttons take presses only at alpha 255; a loaded button is ready for
    // them before the layout that holds it first draws (and sets its alpha).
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
    bar->Initialize();
    return bar;
}

Objects::Object* BuildAccessory(Objects::AccessoryDefinition& d)
{
    auto* accessory = new Accessory;
    accessory->name = d.name;
    accessory->imageFile = d.pictureFile;
    accessory->board = d.rect;
    // The stored anchor places the picture: x - ax, y + ay.
    accessory->offsetX = -static_cast<float>(d.anchorX);
    accessory->offsetY = static_cast<float>(d.anchorY);
    accessory->animations = std::move(d.animations);
    accessory->Initialize();
    return accessory;
}

struct Registration {
    Registration()
    {
        Objects::ButtonLoader::SetBuilder(&BuildButton);
        Objects::ScrollbarLoader::SetBuilder(&BuildScrollbar);
        Objects::AccessoryLoader::SetBuilder(&BuildAccessory);
    }
} const g_registration;

} // namespace

} // namespace Controls
