#pragma once

#include <string>

#include "controls/Control.h"
#include "objects/LayoutObject.h"
#include "objects/Text.h"

namespace Objects {
class BoardObject;
}

namespace Controls {

// One entry of the glossary screen's word list: the word's title, or a row
// of question marks while its unlock variable is below 1, over the small
// layout "Word_Box" that supplies the cursor picture of the selected entry,
// the mark of a new word and the title's place. The box itself is never
// drawn. The item has no size for the object manager's hit test: the
// glossary screen hands it the mouse.
class WordItem : public Control {
public:
    static constexpr const char* BoxLayoutName = "Word_Box";
    // Shown in place of a word the player has not met yet.
    static constexpr const char* LockedTitle = "？？？？？？？？？？";

    WordItem();
    ~WordItem() override;

    void Initialize() override;
    // The layout still owns the two pictures; only the pointers go.
    void Finalize() override;
    void Update() override;
    void Draw() override;
    void DrawWithTransform(const glm::mat4* parent) override { (void)parent; }

    // Lays out the title in the default font, or the locked row while the
    // unlock variable is below 1 (an unknown variable counts as 0).
    void SetTitle(const std::string& title);
    std::string GetVariableName() const { return variableName; }

    // Only over the title's first half-height, and only for a visible item
    // whose box has a cursor picture: a release raises Click, a move colours
    // the title and asks for the hand.
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    const Objects::Text& GetTitle() const { return m_title; }
    const Objects::LayoutObject& GetBox() const { return m_box; }
    Objects::BoardObject* GetCursorPicture() const { return m_cursorPicture; }
    Objects::BoardObject* GetNewMark() const { return m_newMark; }

    // 1 draws the cursor picture behind the title; written by the screen.
    int selected = 0;
    // The system variable that unlocks the word; written by the screen.
    std::string variableName;

private:
    bool InArea(const Utility::Point* cursor) const;

    Objects::Text m_title;
    Objects::BoardObject* m_cursorPicture = nullptr;
    Objects::BoardObject* m_newMark = nullptr;
    Objects::LayoutObject m_box;
};

} // namespace Controls
