/*
 * Draws an image button in one of four looks cut from one texture board and drives its hover,
 * press and zoom states from the mouse handlers, raising events through the control's handler
 * list. Initialize must run first: it creates the board and sets the width and height the base
 * rectangle test reads. A release over the button calls Click, which either raises Click at once
 * or starts the zoom; Update then advances the zoom each frame until the clone fades out and Click
 * follows.
 */
#include "controls/Button.h"

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/MouseDecorater.h"
#include "objects/BoardMatrix.h"
#include "objects/ResourcePaths.h"

namespace Controls {

const char* const Button::ZoomEffect = "拡大";

Button::Button() = default;

Button::~Button()
{
    ReleaseBoards();
}

void Button::Initialize()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // The board is made only once, so calling Initialize again keeps it and only resets its source
    // and size.
    if (m_board == nullptr && boards != nullptr)
        m_board.Reset(boards->CreateBoardFromFile(normal.w, normal.h, Objects::TextureFolder() + "UI/" + imageFile));
    if (m_board != nullptr) {
        m_board->SetSourcePosition(normal.u, normal.v);
        width = m_board->GetWidth();
        height = m_board->GetHeight();
    } else {
        // Without a picture the button is never hit.
        width = 0;
        height = 0;
    }
}

void Button::ReleaseBoards()
{
    m_board.Reset();
    m_zoomBoard.Reset();
}

void Button::Finalize()
{
    ReleaseBoards();
    m_hitRegion.reset();
}

int Button::GetLook() const
{
    // Disabled outranks checked, and checked outranks the stored state, so a checked but disabled
    // button shows the disabled look.
    int look = state;
    if (checked == 1)
        look = Pressed;
    if (enabled == 0)
        look = Disabled;
    return look;
}

void Button::DrawWithTransform(const glm::mat4* parent)
{
    if (m_board == nullptr || visible != 1)
        return;
    const Drawing::Matrix world = Objects::ToBoardMatrix(LocalTransform(parent));
    const int look = GetLook();
    // A Pressed look on an unchecked button comes from a click without an effect, and it keeps the
    // hand cursor while it shows.
    if (look == Pressed && checked == 0)
        RequestCursor(Input::MouseDecorater::Hand);
    const Objects::Board* source = &normal;
    switch (look) {
    case Hover: source = &hovered; break;
    case Pressed:
    case Zooming: source = &pressed; break;
    case Disabled: source = &disabled; break;
    default: break;
    }
    m_board->SetSourcePosition(source->u, source->v);
    m_board->Draw(&world);
    // Click placed the clone in screen pixels, so it draws with no transform, on top of the
    // button.
    if (state == Zooming && m_zoomBoard != nullptr && effect == ZoomEffect)
        m_zoomBoard->Draw(nullptr);
}

void Button::Update()
{
    if (m_board == nullptr || visible != 1)
        return;
    if (state == Zooming) {
        if (effect != ZoomEffect || m_zoomBoard == nullptr)
            return;
        // Each update grows the clone by 1/30 and takes 17 from its alpha. From 255 it reaches 0
        // after 15 updates, at scale 1.5, and only then is Click raised.
        m_zoomBoard->scale += 1.0f / 30.0f;
        m_zoomBoard->SetVertexColors(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false);
        m_zoomAlpha = m_zoomAlpha > 16 ? m_zoomAlpha - 17 : 0;
        if (m_zoomBoard->quad)
            m_zoomBoard->quad->alpha = static_cast<uint8_t>(m_zoomAlpha);
        if (m_zoomAlpha == 0) {
            state = Normal;
            RaiseEvent(Controls::Click);
        }
        return;
    }
    // A checked button is forced back to Pressed each frame, which undoes the Normal a mouse move
    // outside may have stored.
    if (checked == 1)
        state = Pressed;
    if (m_board->quad)
        m_board->quad->alpha = static_cast<uint8_t>(alpha & 0xFF);
}

void Button::Click()
{
    if (enabled == 0)
        return;
    // Without an effect, Click is raised at once and the look stays Pressed until the mouse moves
    // or releases elsewhere.
    if (effect.empty()) {
        state = Pressed;
        RaiseEvent(Controls::Click);
    } else if (effect == ZoomEffect) {
        state = Zooming;
        RaiseEvent(ClickStarted);
        Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
        if (m_zoomBoard == nullptr && m_board != nullptr && boards != nullptr) {
            m_zoomBoard.Reset(boards->CloneBoard(m_board.Get()));
            if (m_zoomBoard != nullptr) {
                // Placed once, centred on the button where the first zoom
                // happened, in screen pixels (no offset, no parent).
                m_zoomBoard->x = static_cast<int>(x + width / 2) - m_zoomBoard->GetWidth() / 2;
                m_zoomBoard->y = static_cast<int>(y + height / 2) - m_zoomBoard->GetHeight() / 2;
                m_zoomBoard->SetSourcePosition(pressed.u, pressed.v);
            }
        }
        // Each zoom restarts from full alpha and scale 1 and reuses the clone made at the first
        // zoom.
        m_zoomAlpha = 255;
        if (m_zoomBoard != nullptr) {
            m_zoomBoard->scale = 1.0f;
            if (m_zoomBoard->quad)
                m_zoomBoard->quad->alpha = 255;
        }
        // Without a board there is nothing to zoom and no update to end the
        // effect: the click completes at once rather than leaving a dead button.
        if (m_zoomBoard == nullptr || m_board == nullptr) {
            state = Normal;
            RaiseEvent(Controls::Click);
        }
    } else {
        // An effect the engine does not know would leave the button zooming
        // forever, deaf to the mouse. It clicks as if the zoom had ended.
        if (!m_unknownEffectLogged) {
            Debug::DebugManager::LogF("Button: unknown click effect.(%s: %s)\n", name.c_str(), effect.c_str());
            m_unknownEffectLogged = true;
        }
        state = Zooming;
        RaiseEvent(ClickStarted);
        state = Normal;
        RaiseEvent(Controls::Click);
    }
    // The sound plays for every kind of click on an enabled button, at the start of a zoom rather
    // than at its end.
    PlayClickSound();
}

void Button::PlayClickSound() const
{
    if (clickSound.empty())
        return;
    Audio::SoundManager* sound = Audio::SoundManager::GetInstance();
    if (sound == nullptr)
        return;
    if (sound->Load(clickSound, static_cast<int>(Audio::Se), false, true))
        sound->Play(clickSound, false);
}

int Button::HitTest(const Utility::Point* cursor) const
{
    // A button below full alpha is never hit, so it ignores the mouse while it fades.
    if (alpha != 255 || cursor == nullptr)
        return 0;
    if (m_hitRegion)
        return m_hitRegion->Contains(*cursor) ? 1 : 0;
    return Control::HitTest(cursor);
}

bool Button::IgnoresMouse() const
{
    return state == Zooming || state == Disabled || visible != 1 || enabled == 0 || alpha != 255;
}

void Button::RequestCursor(int kind) const
{
    if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
        decorater->SetCursorKind(kind);
}

void Button::OnLeftButtonDown(const Utility::Point* cursor)
{
    // A press over the button only shows hover; the click itself waits for the release.
    if (IgnoresMouse() || passive == 1)
        return;
    if (HitTest(cursor)) {
        state = Hover;
        RequestCursor(Input::MouseDecorater::Hand);
    } else {
        state = Normal;
        RequestCursor(Input::MouseDecorater::Arrow);
    }
}

void Button::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (IgnoresMouse() || passive == 1)
        return;
    // The release must also land on the button; releasing elsewhere returns it to normal without a
    // click.
    if (HitTest(cursor)) {
        Click();
        RequestCursor(Input::MouseDecorater::Hand);
    } else {
        state = Normal;
        RequestCursor(Input::MouseDecorater::Arrow);
    }
}

void Button::OnMouseMove(const Utility::Point* cursor)
{
    if (IgnoresMouse())
        return;
    if (HitTest(cursor)) {
        // MouseEnter fires whenever the state was not Hover, so it also fires when the cursor
        // moves on a button left Pressed by a click.
        if (state != Hover)
            RaiseEvent(MouseEnter);
        state = Hover;
        hover = 1;
        if (passive == 0)
            RequestCursor(Input::MouseDecorater::Hand);
    } else {
        if (state == Hover)
            RaiseEvent(MouseLeave);
        state = Normal;
        hover = 0;
        RequestCursor(Input::MouseDecorater::Arrow);
    }
}

} // namespace Controls
