#pragma once

#include <cstdint>
#include <string>

#include "input/IMouseListener.h"
#include "objects/LayoutObject.h"
#include "objects/Object.h"
#include "objects/Text.h"
#include "graphics/OwnedBoard.h"

namespace Controls {
class Control;
}
namespace Drawing {
class TextureBoard;
}

namespace Objects {

// Every yes/no question of the engine: the screen dimmed by half-transparent
// black, a layout with a yes and a no button, and the question. The scene
// manager opens it, keeps it modal, reads its result after each update and
// gives the answer to the current scene. It has no keyboard handling: keys
// keep going to the scene.
class Dialog : public Object, public Input::IMouseListener {
public:
    enum Result { NoAnswer = 0, No = 1, Yes = 2 };

    static constexpr const char* YesButtonName = "adv_yes";
    static constexpr const char* NoButtonName = "adv_no";

    Dialog();
    ~Dialog() override;

    // Builds the question under its name; line breaks in the text are
    // already "<br>". A dialog without a button to answer it would hold the
    // game for good, so it logs and answers "no" at once.
    virtual void Open(const std::string& dialogName, const std::string& message);
    // Bound to the click of both buttons.
    void OnButtonClicked(Controls::Control* sender);

    // Built by Open, not here.
    void Initialize() override {}
    void Finalize() override;
    void Update() override;
    // Drawn by the scene manager over the scene in screen coordinates, so a
    // parent transform is ignored.
    void DrawWithTransform(const glm::mat4* parent) override { (void)parent; }
    void Draw() override;

    // A press goes to the layout's children in list order; a release and a
    // move to the layout's own handlers. Right button and wheel do nothing.
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    void OnLeftButtonUp(const Utility::Point* cursor) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // The point the pointer is put on when the player asked for it: the
    // button's own position (offsets not added) truncated, plus half its hit
    // size rounded toward zero.
    static Utility::Point ButtonCentre(const Controls::Control& button);

    int GetResult() const { return m_result; }
    void SetResult(int result) { m_result = result; }
    const std::string& GetDialogName() const { return m_dialogName; }
    const LayoutObject& GetLayout() const { return m_layout; }
    const Text& GetMessage() const { return m_message; }
    Drawing::TextureBoard* GetDimBoard() const { return m_dimBoard.Get(); }

protected:
    int32_t m_result = NoAnswer;
    Drawing::OwnedBoard m_dimBoard;
    LayoutObject m_layout;
    Text m_message;
    std::string m_dialogName;

private:
    void ReleaseDimBoard();
    // Gives the named child the zoom and binds its click; false when there
    // is no such button.
    bool BindButton(const char* childName, bool placeCursor);
};

} // namespace Objects
