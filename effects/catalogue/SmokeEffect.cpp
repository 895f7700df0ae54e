/*
 * Registers the smoke effect as a keyframe table under the smoke folder, shown at ShownAlpha with
 * alpha blending. The shared keyframe machinery runs the rows, and three overrides change them by
 * image name. Puff rows start in the plain waiting state and take their table rotation. The
 * "white" row becomes a screen-sized opaque white board that flashes. Every other row starts
 * waiting to drift.
 */
#include "effects/catalogue/SmokeEffect.h"

#include <string_view>

#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerSmoke(SmokeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, SmokeEffect>);

constexpr std::string_view Puff = "mog_01.png";
constexpr std::string_view White = "white";
constexpr uint32_t OpaqueWhite = 0xFFFFFFFFu;

} // namespace

// The overrides below sort the rows by image name, so a row's image decides how it starts and how
// its board is built.
const EffectKeyframeTable& SmokeEffect::Table()
{
    // The rotations are radians.
    static const EffectKeyframeTable table = {
        {"mog_01.png", 450, 576, 0, 24, 1.0f, 0.0f},
        {"mog_01.png", 450, 576, 1, 21, 2.0f, 30.0f},
        {"mog_01.png", 450, 526, 3, 18, 3.0f, 60.0f},
        {"mog_01.png", 450, 476, 5, 14, 4.0f, 90.0f},
        {"mog_01.png", 430, 426, 8, 10, 5.0f, 120.0f},
        {"mog_01.png", 450, 376, 10, 8, 6.0f, 150.0f},
        {"mog_01.png", 420, 326, 12, 4, 7.0f, 180.0f},
        {"mog_01.png", 450, 276, 14, 5, 8.0f, 210.0f},
        {"white", 0, 0, 11, 60, 1.0f, 0.0f},
        {"mog_02.png", 256, 0, 29, 110, 2.0f, 0.0f},
        {"mog_02.png", -768, 0, 29, 110, 2.0f, 0.0f},
    };
    return table;
}

SmokeEffect::SmokeEffect() : KeyframeEffect(Table(), "Effect/煙/", ShownAlpha, Drawing::TextureBoard::BlendAlpha) {}

int32_t SmokeEffect::FirstState(const EffectKeyframe& row) const
{
    // A row matching neither name, here the mog_02 bands, falls through to the drift state.
    if (row.image == Puff)
        return KeyframeSprite::Waiting;
    if (row.image == White)
        return KeyframeSprite::WaitingToFlash;
    return KeyframeSprite::WaitingToDrift;
}

void SmokeEffect::PrepareBoard(const EffectKeyframe& row, Drawing::OwnedBoard& board) const
{
    // Only puff rows are turned, and only when their board was built.
    if (row.image == Puff && board)
        board->rotationZ = row.rotation;
}

Drawing::TextureBoard* SmokeEffect::MakeBoard(const EffectKeyframe& row) const
{
    // Every image other than "white" loads through the base class as usual.
    if (row.image != White)
        return KeyframeEffect::MakeBoard(row);
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (graphics == nullptr || boards == nullptr)
        return nullptr;
    // The flash board is sized from the game area reported by the graphics device, not from a
    // picture.
    Drawing::TextureBoard* board = boards->CreateBoard(graphics->GetGameWidth(), graphics->GetGameHeight(), 0);
    // The board alpha alone sets how strong the flash is.
    if (board != nullptr)
        board->SetVertexColors(OpaqueWhite, OpaqueWhite, OpaqueWhite, OpaqueWhite, false);
    return board;
}

} // namespace Effects
