#pragma once

#include <cstdint>
#include <string>

#include "controls/Control.h"
#include "input/IMainWindow.h"
#include "objects/Text.h"
#include "platform/RasterTexture.h"
#include "util/IMEController.h"
#include "graphics/OwnedBoard.h"

namespace Drawing {
class TextureBoard;
}

namespace Controls {

// The strings replaced by "・" in every piece of entered text: the name is
// later put into scenario text, where they would be read as markup.
inline constexpr const char* TextEditForbiddenTable[4] = {"＠", "/", "<", ">"};

// A one-line text field (the name-entry screen's): a background picture, the
// entered text, a blinking caret after it and, while the input method
// composes, the composition drawn by the IME controller next to the caret,
// scrolled within the room the field has left when it is longer.
//
// Keys come from the main window's messages, not from the input manager:
// typed characters (only printable ASCII other than space), the input
// method's composition and its end (the committed text), and key-downs for
// backspace, repeats included. The text holds at most five characters.
//
// Text input (and with it the input method) is on exactly while the field
// takes letters: while it is active and has room for one more. Whatever the
// player types after the field lets go then reaches no input method that
// would compose it out of sight, and a full field refuses a composition
// instead of swallowing what it commits.
//
// GetWidth and GetHeight stay 0 so that the object manager's hit test never
// picks the field: the owning screen passes the mouse to it directly.
class TextEdit : public Control, public Input::IMessageListener {
public:
    static constexpr size_t kMaxCharacters = 5;

    TextEdit();
    ~TextEdit() override;

    // Makes the boards from the TextEdit settings, registers for the
    // messages and, while active, opens the IME. Without the background
    // picture nothing else is made.
    void Initialize() override;
    // Releases the boards, unregisters and closes the IME.
    void Finalize() override;
    void Update() override;
    void Draw() override;

    // A left press inside the field raises Click and makes it active; a
    // press anywhere else lets it go.
    void OnLeftButtonDown(const Utility::Point* cursor) override;

    void OnMessage(Input::IMainWindow* frame, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The entered text (UTF-8).
    const std::string& GetEnteredText() const { return text.text; }
    // Replaces the entered text (forbidden strings replaced, cut to five characters).
    void SetEnteredText(const std::string& value);
    void ClearText();

    // Active: takes messages, draws its background and caret, asks for the
    // I-beam. Editing starts and ends here, and text input with it; letting
    // go drops a composition in progress.
    bool IsActive() const { return m_active; }
    void SetActive(bool active);
    // True while the field takes letters: built, active and not full.
    bool TakesLetters() const;

    Objects::Text text;
    uint32_t caretClock = 0;
    Drawing::OwnedBoard backgroundBoard;
    Drawing::OwnedBoard compositionBoard;
    Drawing::OwnedBoard caretBoard;
    // The composition board's texture, written by the IME controller.
    Platform::TexturePtr compositionTexture;
    Utility::IMEController ime;
    // 1 from a composition until its end.
    int composing = 0;

    // A piece of entered text with the forbidden strings replaced.
    static std::string ReplaceForbidden(const std::string& piece);
    // The string cut after its fifth character.
    static std::string CutToLimit(const std::string& value);

private:
    void Append(const std::string& piece);
    void ReleaseBoards();
    // Opens the IME while the field takes letters and closes it otherwise.
    void FollowTextInput();
    // How wide the composition may be drawn after entered text whose pen
    // stands at `penX`, so that it and the caret after it stay inside the
    // field (0 or less: no room). The empty field's (pen 0) is the widest.
    int CompositionRoom(int penX) const;
    bool m_active = true;
    bool m_listening = false;
};

} // namespace Controls
