#include "objects/BookTextBox.h"

namespace Objects {

BookTextBox::BookTextBox() = default;

BookTextBox::~BookTextBox() = default;

void BookTextBox::Create(const std::string& layoutName, const std::string& overlayName)
{
    CreateParts(layoutName, overlayName);
    // Without its item the box is bare (no positions, fonts or toolbar
    // handlers) but still opens, closes and writes vertically.
    if (FindSetting("book_dialogue", layoutName))
        HideModeIndicators();
    body.vertical = 1;
    namePlate.vertical = 1;
    // Columns end at the page's foot rather than its right.
    FitBodyToWindow();
}

void BookTextBox::FadeOutStep()
{
    state = TextBoxShown;
}

} // namespace Objects
