/*
 * Extends the choice box with a jewel picture whose sheet frame follows its mode: Normal at the
 * top, Hovered one frame down, Chosen at the soul's row. Pointer moves set the mode and ask the
 * mouse decorater for a hand or an arrow. A release inside the collision_dummy rectangle chooses
 * the box, which raises Click. The first switch to Chosen clones the jewel's board as an additive
 * flash board. Update animates that board and DrawWithTransform draws it over the box until
 * Finalize or destruction releases it.
 */
#include "objects/ShikonSelectBoxParts.h"

#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/MouseDecorater.h"
#include "objects/BoardObject.h"

namespace Objects {

const char* const ShikonSelectBoxParts::BoxLayoutName = "ADV_magatamaselect_Box";
const char* const ShikonSelectBoxParts::JewelChildName = "adv_magatamaselect";
const char* const ShikonSelectBoxParts::HitChildName = "collision_dummy";

namespace {

void RequestCursor(int kind)
{
    if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
        decorater->SetCursorKind(kind);
}

} // namespace

ShikonSelectBoxParts::ShikonSelectBoxParts() = default;

ShikonSelectBoxParts::~ShikonSelectBoxParts()
{
    ReleaseFlash();
}

void ShikonSelectBoxParts::ChosenFramePosition(int soul, int& u, int& v)
{
    // The sheet's frames, 68 pixels apart: normal, hovered, then the chosen
    // jewels of 荒, 奇, 幸 and 和.
    static const int rows[4] = {4, 5, 2, 3};
    u = 0;
    // The v offset is the row times 68. Soul 2 takes row 2, so v is 136; NoSoul, or any
    // out-of-range soul, takes row 1, so v is 68, the hovered frame.
    v = (soul >= 0 && soul < 4 ? rows[soul] : 1) * JewelFrameHeight;
}

void ShikonSelectBoxParts::Initialize()
{
    InitializeWithLayout(BoxLayoutName);
    // The mode is set after the layout loads, so the jewel child already exists when the frame is
    // chosen.
    SetMode(Normal);
}

void ShikonSelectBoxParts::Finalize()
{
    ReleaseFlash();
    SelectBoxParts::Finalize();
}

void ShikonSelectBoxParts::ReleaseFlash()
{
    flashBoard.Reset();
}

BoardObject* ShikonSelectBoxParts::GetJewel() const
{
    return dynamic_cast<BoardObject*>(layout.FindChild(JewelChildName));
}

void ShikonSelectBoxParts::SetMode(int newMode)
{
    mode = newMode;
    RefreshPicture();
}

void ShikonSelectBoxParts::RefreshPicture()
{
    BoardObject* jewel = GetJewel();
    Drawing::TextureBoard* board = jewel != nullptr ? jewel->GetBoard() : nullptr;
    if (board == nullptr)
        return;
    int u = 0, v = 0;
    if (mode == Hovered)
        v = JewelFrameHeight;
    else if (mode == Chosen)
        ChosenFramePosition(soul, u, v);
    board->SetSourcePosition(u, v);
    // The flash board is made only the first time; a later refresh while Chosen just moves its
    // frames.
    if (mode != Chosen || flashBoard != nullptr)
        return;
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    // When cloning fails, the box shows the chosen frame without a flash.
    flashBoard.Reset(boards != nullptr ? boards->CloneBoard(board) : nullptr);
    if (flashBoard == nullptr)
        return;
    flashBoard->blendMode = Drawing::TextureBoard::BlendAdd;
    flashBoard->SetSourcePosition(u, v);
    // The flash sits at the jewel's layout position, truncated to whole pixels.
    flashBoard->x = static_cast<int32_t>(jewel->x);
    flashBoard->y = static_cast<int32_t>(jewel->y);
    // A soul's jewel flashes up from nothing; a box without one starts
    // bright and fades while it grows.
    if (flashBoard->quad)
        flashBoard->quad->alpha = soul == NoSoul ? 255 : 0;
    flashStep = FlashStep;
}

void ShikonSelectBoxParts::Update()
{
    if (visible != 1)
        return;
    SelectBoxParts::Update();
    if (mode != Chosen || flashBoard == nullptr || flashBoard->quad == nullptr || flashStep == 0)
        return;
    int a = flashBoard->quad->alpha;
    // For a soul, alpha rises by 8 (0, 8, up to 248, then 255), and flashStep turns to -8. It then
    // falls to 0, where flashStep 0 ends the flash.
    if (soul != NoSoul) {
        a += flashStep;
        if (a >= 255) {
            a = 255;
            flashStep = -FlashStep;
        } else if (a <= 0) {
            a = 0;
            flashStep = 0;
        }
    } else if (a != 0) {
        // Without a soul, alpha falls by 8 and scale grows by 0.01 on each update. From 255, after
        // 31 steps it is 7, which snaps to 0, and the growth stops.
        a = a < FlashStep + 1 ? 0 : a - FlashStep;
        flashBoard->scale += 0.01f;
    }
    flashBoard->quad->alpha = static_cast<uint8_t>(a);
}

void ShikonSelectBoxParts::DrawWithTransform(const glm::mat4* parent)
{
    if (visible != 1)
        return;
    SelectBoxParts::DrawWithTransform(parent);
    if (flashBoard != nullptr)
        flashBoard->Draw();
}

int ShikonSelectBoxParts::HitTest(const Utility::Point* cursor) const
{
    const Object* area = layout.FindChild(HitChildName);
    if (area == nullptr || cursor == nullptr)
        return 0;
    const int left = static_cast<int>(area->x);
    const int top = static_cast<int>(area->y);
    const int right = left + area->GetWidth();
    const int bottom = top + area->GetHeight();
    // The rectangle is half-open: an area at x 100 with width 50 is hit for x 100 to 149.
    return cursor->x >= left && cursor->x < right && cursor->y >= top && cursor->y < bottom ? 1 : 0;
}

void ShikonSelectBoxParts::Choose()
{
    // The chosen frame and the flash are set up before Click, so the list's handler already sees
    // the box as Chosen.
    SetMode(Chosen);
    RaiseEvent(Controls::Click);
}

void ShikonSelectBoxParts::OnLeftButtonUp(const Utility::Point* cursor)
{
    if (enabled != 0 && HitTest(cursor))
        Choose();
}

void ShikonSelectBoxParts::OnMouseMove(const Utility::Point* cursor)
{
    if (enabled == 0)
        return;
    // The mode is replaced outright, so a move also turns a chosen box back to Normal or Hovered;
    // the flash board stays.
    if (HitTest(cursor)) {
        mode = Hovered;
        hover = 1;
        RequestCursor(Input::MouseDecorater::Hand);
    } else {
        mode = Normal;
        hover = 0;
        // The decorater keeps a hand another box asked for in this frame.
        RequestCursor(Input::MouseDecorater::Arrow);
    }
    RefreshPicture();
}

} // namespace Objects
