/*
 * Shows a modal yes/no question. Open dims the screen with a black board, rebuilds the layout
 * named in the dialog settings, writes the message in the settings' font and binds the yes and no
 * buttons, whose clicks set the result read through GetResult. Mouse events go straight to the
 * layout, and Draw puts the dim under the layout and the message. Finalize and the destructor set
 * the result back to NoAnswer and free the layout's children and the dim board.
 */
#include "objects/Dialog.h"

#include "controls/Button.h"
#include "controls/ControlEvent.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"

namespace Objects {

Dialog::Dialog() = default;

// Unlike Finalize, this also clears the message text.
Dialog::~Dialog()
{
    m_result = NoAnswer;
    m_layout.Finalize();
    ReleaseDimBoard();
    m_message.Clear();
}

void Dialog::ReleaseDimBoard()
{
    m_dimBoard.Reset();
}

void Dialog::Open(const std::string& dialogName, const std::string& message)
{
    m_dialogName = dialogName;

    // The dim: opaque black corners at half the board's alpha, so the scene
    // shows through at half strength.
    ReleaseDimBoard();
    const auto* graphics = Drawing::DirectXGraphics::GetInstance();
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    if (graphics != nullptr && boards != nullptr) {
        // One board covers the whole game area; without either manager or the board, the dialog
        // opens with no dim.
        m_dimBoard.Reset(boards->CreateBoard(graphics->GetGameWidth(), graphics->GetGameHeight(), 0));
        if (m_dimBoard != nullptr) {
            if (m_dimBoard->quad)
                m_dimBoard->quad->alpha = 128;
            m_dimBoard->SetVertexColors(0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, false);
        }
    }

    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    // Load appends to the child list, so the previous layout is freed first; otherwise FindChild
    // would still find the earlier buttons before the new ones.
    m_layout.Finalize();
    const bool layoutRead = settings != nullptr && m_layout.Load(settings->Dialog.Object);
    // Forced on regardless of the file: the layout hands its alpha to every child not keeping its
    // own, so the buttons stay opaque.
    m_layout.visible = 1;
    m_layout.alpha = 255;

    if (settings != nullptr) {
        const Setting::SettingFont& font = settings->Dialog.Font;
        // The font's fore colour serves as both the tint and the letter colour.
        const auto fore = static_cast<uint32_t>(font.ForeColor);
        m_message.Clear();
        m_message.SetText(message, Text::SettingFontSpec(font), fore, font.WithShadow,
                          font.WithLine, fore, static_cast<uint32_t>(font.ShadowColor),
                          static_cast<uint32_t>(font.LineColor));
        m_message.x = static_cast<float>(settings->Dialog.Position.X);
        m_message.y = static_cast<float>(settings->Dialog.Position.Y);
    }
    m_message.alpha = 255;

    const Variable::Preference* preference = Variable::Preference::GetInstance();
    // Only the yes button moves the pointer, and only when the preference asks for it; both
    // buttons are bound before either result is checked.
    const bool placeCursor = preference != nullptr && preference->cursorautomode != 0;
    const bool yes = BindButton(YesButtonName, placeCursor);
    const bool no = BindButton(NoButtonName, false);

    // Neither the keys nor anything else could answer a dialog without its
    // buttons, and the modal dialog would freeze the game for good.
    if (!layoutRead) {
        Debug::DebugManager::LogF("Dialog: the layout could not be read; the question is answered no.(%s)\n",
                                  dialogName.c_str());
        m_result = No;
    } else if (!yes && !no) {
        Debug::DebugManager::LogF("Dialog: the layout has no answer buttons; the question is answered no.(%s)\n",
                                  dialogName.c_str());
        m_result = No;
    }
}

bool Dialog::BindButton(const char* childName, bool placeCursor)
{
    // A child of that name that is not a Button counts as missing and gets no handler.
    auto* button = dynamic_cast<Controls::Button*>(m_layout.FindChild(childName));
    if (button == nullptr)
        return false;
    // Answer buttons always zoom, whatever their definition files say.
    button->effect = Controls::Button::ZoomEffect;
    button->SetEventHandler(Controls::Click, Controls::Bind(this, &Dialog::OnButtonClicked));
    if (placeCursor) {
        if (auto* input = Input::InputManager::GetInstance())
            input->SetCursorPosition(ButtonCentre(*button));
    }
    return true;
}

Utility::Point Dialog::ButtonCentre(const Controls::Control& button)
{
    // Example: x 100.7, y 50, width 81, height 30 gives (100 + 40, 50 + 15) = (140, 65).
    return Utility::Point{static_cast<int32_t>(button.x) + button.width / 2,
                          static_cast<int32_t>(button.y) + button.height / 2};
}

void Dialog::OnButtonClicked(Controls::Control* sender)
{
    if (sender == nullptr)
        return;
    // Clicks from other controls change nothing; a later click overwrites an earlier answer.
    if (sender->name == YesButtonName)
        m_result = Yes;
    else if (sender->name == NoButtonName)
        m_result = No;
}

void Dialog::Finalize()
{
    m_result = NoAnswer;
    m_layout.Finalize();
    ReleaseDimBoard();
}

void Dialog::Update()
{
    m_layout.Update();
    m_message.Update();
}

void Dialog::Draw()
{
    if (m_dimBoard != nullptr)
        m_dimBoard->Draw(nullptr);
    m_layout.Draw();
    m_message.Draw();
}

void Dialog::OnLeftButtonDown(const Utility::Point* cursor)
{
    m_layout.OnLeftButtonDown(cursor);
}

void Dialog::OnLeftButtonUp(const Utility::Point* cursor)
{
    m_layout.OnLeftButtonUp(cursor);
}

void Dialog::OnMouseMove(const Utility::Point* cursor)
{
    m_layout.OnMouseMove(cursor);
}

} // namespace Objects
