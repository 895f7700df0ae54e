#include "controls/TextEdit.h"

#include "controls/ControlEvent.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/GraphicsLog.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "input/MouseDecorater.h"
#include "platform/Clock.h"
#include "util/Cp932.h"

namespace Controls {
namespace {

const Setting::TextEditSetting& Settings()
{
    static const Setting::TextEditSetting none{};
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    return settings != nullptr ? settings->TextEdit : none;
}

// Control characters have no place in a name; an input method rarely
// commits one, but a line break would start a second line. Broken UTF-8
// becomes the replacement character rather than stray bytes in a letter.
std::string WithoutControls(const std::string& piece)
{
    std::string out;
    for (size_t i = 0; i < piece.size();) {
        const char32_t c = Utility::NextCodepoint(piece, i);
        if (c >= 0x20 && c != 0x7F)
            Utility::AppendUtf8(out, c);
    }
    return out;
}

// Where the caret and the composition stand, in pixels: the caret 4 after
// the last letter (the pen reads 2 short of it), the composition 4 after the
// pen and the caret 4 after the composition, and the caret's right edge at
// most 6 from the field's right edge, as its left edge stands 6 from the left
// edge in an empty field.
constexpr int kCaretAfterText = 6;
constexpr int kCompositionAfterText = 4;
constexpr int kCaretAfterComposition = 4;
constexpr int kCaretWidth = 2;
constexpr int kRightInset = 6;

} // namespace

TextEdit::TextEdit()
{
    alpha = 255;
}

TextEdit::~TextEdit()
{
    // Finalize is the owner's duty; a field deleted without it must still
    // stop listening and give its boards back.
    if (m_listening)
        if (Input::IMainWindow* frame = Input::IMainWindow::GetMain())
            for (uint32_t m : {Input::MessageChar, Input::MessageImeComposition, Input::MessageImeEndComposition,
                               Input::MessageKeyDown})
                frame->RemoveMessageListener(m, this);
    ReleaseBoards();
}

void TextEdit::Initialize()
{
    text.Initialize();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    IO::FileManager* files = IO::FileManager::GetInstance();
    if (boards == nullptr || files == nullptr)
        return;
    ReleaseBoards();
    const Setting::TextEditSetting& setting = Settings();
    std::string picture;
    if (!IO::FileManager::NormalizeResourceName(setting.TextureFile, picture)) {
        Debug::DebugManager::LogF("TextEdit: texture file \"%s\" is not a picture name.\n",
                                  setting.TextureFile.c_str());
        return;
    }
    backgroundBoard.Reset(boards->CreateBoardFromFile(setting.BaseSize.Width, setting.BaseSize.Height,
                                                  files->GetPath(IO::FolderKind::Texture) + picture));
    if (backgroundBoard == nullptr)
        return;
    backgroundBoard->SetSourcePosition(setting.BaseUV.X, setting.BaseUV.Y);
    backgroundBoard->quad->alpha = 255;
    width = backgroundBoard->GetWidth();
    height = backgroundBoard->GetHeight();

    // The composition's picture is as wide as the widest room the field
    // offers it, the empty field's: a long composition then reaches the
    // caret's place at the field's right, whatever the field's width.
    ime.SetWidth(CompositionRoom(0));
    const int pictureWidth = ime.GetWidth();
    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    if (graphics != nullptr && graphics->GetDevice() != nullptr) {
        const Platform::GfxResult r = graphics->GetDevice()->CreateTexture(
            pictureWidth, Utility::IMEController::kHeight, Platform::UsageNone,
            Platform::PixelFormat::A8R8G8B8, Platform::Pool::Managed, compositionTexture);
        if (r != Platform::GfxResult::Ok) {
            Drawing::LogCreateFailure("TextEdit", r);
            compositionTexture = nullptr;
        }
    }
    if (compositionTexture != nullptr) {
        compositionBoard.Reset(boards->CreateBoardFromD3DTexture(pictureWidth, Utility::IMEController::kHeight,
                                                             pictureWidth, Utility::IMEController::kHeight,
                                                             compositionTexture));
        if (compositionBoard != nullptr)
            compositionBoard->quad->alpha = 255;
    }

    caretBoard.Reset(boards->CreateBoard(kCaretWidth, setting.Font.Size, 0));
    if (caretBoard != nullptr) {
        caretBoard->quad->alpha = 255;
        const auto caret = static_cast<uint32_t>(setting.CaretColor);
        caretBoard->SetVertexColors(caret, caret, caret, caret, false);
    }

    caretClock = Platform::TimeGetTime();
    const Setting::SettingFont& font = setting.Font;
    ime.SetTextColor(static_cast<uint32_t>(font.WithLine != 0 ? font.LineColor : font.ForeColor));
    if (Input::IMainWindow* frame = Input::IMainWindow::GetMain()) {
        for (uint32_t m : {Input::MessageChar, Input::MessageImeComposition, Input::MessageImeEndComposition,
                           Input::MessageKeyDown})
            frame->AddMessageListener(m, this);
        m_listening = true;
    }
    FollowTextInput();
}

void TextEdit::SetActive(bool active)
{
    m_active = active;
    FollowTextInput();
}

bool TextEdit::TakesLetters() const
{
    if (!m_active || backgroundBoard == nullptr)
        return false;
    size_t count = 0;
    for (size_t pos = 0; pos < text.text.size(); ++count)
        Utility::NextCodepoint(text.text, pos);
    return count < kMaxCharacters;
}

void TextEdit::FollowTextInput()
{
    if (TakesLetters()) {
        ime.Open();
        return;
    }
    // Stopping text input makes the input method drop what it was composing;
    // the field drops its picture of it too, so that nothing half-typed
    // shows when editing starts again.
    ime.Close();
    composing = 0;
    ime.ClearLastComposition();
}

void TextEdit::ReleaseBoards()
{
    backgroundBoard.Reset();
    compositionBoard.Reset();
    caretBoard.Reset();
    // The board held the texture with us; whichever lets go last frees it.
    compositionTexture = nullptr;
}

void TextEdit::Finalize()
{
    ReleaseBoards();
    if (m_listening) {
        if (Input::IMainWindow* frame = Input::IMainWindow::GetMain())
            for (uint32_t m : {Input::MessageChar, Input::MessageImeComposition, Input::MessageImeEndComposition,
                               Input::MessageKeyDown})
                frame->RemoveMessageListener(m, this);
        m_listening = false;
    }
    FollowTextInput(); // without its boards the field takes no letters
}

void TextEdit::Update()
{
    if (backgroundBoard == nullptr)
        return;
    text.x = x + 2.0f;
    text.y = y;
    for (const auto& letter : text.letters)
        letter->SetAlpha(alpha);
    text.Update();

    if (m_active) {
        const Input::InputManager* input = Input::InputManager::GetInstance();
        Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance();
        if (input != nullptr && decorater != nullptr) {
            const Utility::Point cursor = input->GetCursorPosition();
            const int left = static_cast<int>(x);
            const int top = static_cast<int>(y);
            if (left <= cursor.x && cursor.x < left + width && top <= cursor.y && cursor.y < top + height)
                decorater->SetCursorKind(Input::MouseDecorater::IBeam);
        }
    }

    const uint32_t now = Platform::TimeGetTime();
    if (now - caretClock > 500) {
        if (caretBoard != nullptr)
            caretBoard->quad->alpha = caretBoard->quad->alpha == 255 ? 0 : 255;
        caretClock = now;
    }
}

void TextEdit::Draw()
{
    if (backgroundBoard == nullptr)
        return;
    if (m_active) {
        backgroundBoard->x = static_cast<int32_t>(x);
        backgroundBoard->y = static_cast<int32_t>(y);
        backgroundBoard->Draw(nullptr);
        // The caret stands after the last letter, and while the input method
        // composes, after the composition's last letter, where the committed
        // text will end: never over a letter. The composition was drawn into
        // the room the field has left (CompositionRoom), so neither runs past
        // the field. A composition emptied letter by letter is still open
        // but shows nothing, and the caret stands as with none.
        const int32_t compositionX = static_cast<int32_t>(x) + text.penX + kCompositionAfterText;
        const bool showComposition = composing != 0 && compositionBoard != nullptr && ime.GetDrawnWidth() > 0;
        if (caretBoard != nullptr) {
            caretBoard->x = showComposition ? compositionX + ime.GetDrawnWidth() + kCaretAfterComposition
                                            : static_cast<int32_t>(x) + text.penX + kCaretAfterText;
            caretBoard->y = static_cast<int32_t>(y) + 2;
            caretBoard->Draw(nullptr);
        }
        if (showComposition) {
            compositionBoard->x = compositionX;
            compositionBoard->y = static_cast<int32_t>(y) + text.penY;
            compositionBoard->Draw(nullptr);
        }
    }
    text.Draw();
}

int TextEdit::CompositionRoom(int penX) const
{
    return width - kRightInset - kCaretWidth - kCaretAfterComposition - kCompositionAfterText - penX;
}

void TextEdit::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (cursor == nullptr)
        return;
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    if (left <= cursor->x && cursor->x < left + width && top <= cursor->y && cursor->y < top + height) {
        RaiseEvent(Click);
        SetActive(true);
    } else {
        SetActive(false);
    }
}

std::string TextEdit::ReplaceForbidden(const std::string& piece)
{
    static const std::string dot = "・";
    std::string out = piece;
    for (const char* forbidden : TextEditForbiddenTable) {
        const std::string from = forbidden;
        for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + dot.size()))
            out.replace(at, from.size(), dot);
    }
    return out;
}

std::string TextEdit::CutToLimit(const std::string& value)
{
    size_t pos = 0;
    for (size_t count = 0; pos < value.size() && count < kMaxCharacters; ++count)
        Utility::NextCodepoint(value, pos);
    return value.substr(0, pos);
}

void TextEdit::Append(const std::string& piece)
{
    SetEnteredText(text.text + piece);
}

void TextEdit::SetEnteredText(const std::string& value)
{
    const std::string entered = CutToLimit(ReplaceForbidden(WithoutControls(value)));
    text.Clear();
    text.SetText(entered, Settings().Font);
    FollowTextInput();
}

void TextEdit::ClearText()
{
    text.Clear();
    FollowTextInput();
}

void TextEdit::OnMessage(Input::IMainWindow* /*frame*/, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    (void)lParam;
    if (!m_active)
        return;
    switch (message) {
    case Input::MessageChar: {
        // Only printable ASCII other than space: a name is typed, not laid out.
        if (composing != 0 || wParam < 0x21 || wParam > 0x7E)
            return;
        Append(std::string(1, static_cast<char>(wParam)));
        break;
    }
    case Input::MessageKeyDown:
        // Backspace while composing belongs to the input method.
        if (composing == 0 && wParam == Input::DIK_BACK) {
            text.RemoveLastLetter();
            FollowTextInput(); // a full field has room again
        }
        break;
    case Input::MessageImeComposition: {
        // A full field has text input off; a composition already queued
        // before it filled is not shown, as nothing of it would be entered.
        const auto* composition = reinterpret_cast<const Input::Composition*>(wParam);
        if (composition == nullptr || !ime.IsOpen())
            return;
        ime.SetViewWidth(CompositionRoom(text.penX));
        ime.UpdateComposition(composition->text, composition->clauseStart, composition->clauseLength);
        composing = 1;
        ime.CopyToTexture(compositionTexture);
        break;
    }
    case Input::MessageImeEndComposition: {
        composing = 0;
        const auto* committed = reinterpret_cast<const std::string*>(wParam);
        if (committed != nullptr && !committed->empty())
            Append(*committed);
        ime.ClearLastComposition();
        break;
    }
    default:
        break;
    }
}

} // namespace Controls
