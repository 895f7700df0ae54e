#include "controls/Button.h"
#include "objects/ButtonLoader.h"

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

struct Registration {
    Registration() { Objects::ButtonLoader::SetBuilder(&BuildButton); }
} const g_registration;

} // namespace

} // namespace Controls
