/*
 * Shows a peephole board until a later "off" request finds it and sets its fading flag; Update
 * then fades and widens it, and IsFinished ends it once the alpha reaches 0.
 */
#include "effects/catalogue/PeepingEffect.h"

#include <string>

#include "effects/EffectBoards.h"
#include "effects/LastRunning.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerPeeping(PeepingEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, PeepingEffect>);

} // namespace

void PeepingEffect::Initialize()
{
    if (GetOwningScene() == nullptr)
        return;
    // The off request marks the latest other peephole still showing and keeps no board, so
    // IsFinished ends it at once.
    if (GetArgument() == "off") {
        SwitchOff();
        return;
    }
    board.Reset(PictureBoard("Effect/覗き/nozoki.png"));
    board.SetAlpha(255);
    if (board)
        board->blendMode = Drawing::TextureBoard::BlendAlpha;
}

void PeepingEffect::SwitchOff() const
{
    auto showing = [](const PeepingEffect& peeping) { return peeping.board && peeping.fading == 0; };
    if (PeepingEffect* peeping = LastRunning<PeepingEffect>(GetOwningScene(), Layer, this, showing))
        peeping->fading = 1;
}

void PeepingEffect::Finalize()
{
    board.Reset();
    Effect::Finalize();
}

void PeepingEffect::Update()
{
    // Fading takes 10 alpha an update, from 255 down to 5 in 25 updates and to 0 on the 26th,
    // while the scale grows by 0.01 as long as it is at most 1.5.
    if (!board || fading == 0 || !board->quad)
        return;
    const int32_t alpha = board->quad->alpha;
    board.SetAlpha(alpha > 10 ? alpha - 10 : 0);
    if (board->scale <= 1.5f)
        board->scale += 0.01f;
}

bool PeepingEffect::IsFinished() const
{
    return !board || !board->quad || board->quad->alpha == 0;
}

} // namespace Effects
