#pragma once

#include <string>

#include "objects/TextBox.h"

namespace Objects {

// The message window of the book replays: body and name written top to
// bottom, styled by the "book_dialogue" item whatever the box is called. It
// cannot fade out: a fade close returns it to shown at once.
class BookTextBox : public TextBox {
public:
    BookTextBox();
    ~BookTextBox() override;

    void Create(const std::string& layoutName, const std::string& overlayName) override;
    void FadeOutStep() override;
};

} // namespace Objects
