/*
 * Loads the twelve numbered descending-light pictures into their fixed slots with additive
 * blending. Each picture is centred on the x of the layer point the position names and set at the
 * top of the screen. Update only counts, and Draw picks the slot from that count.
 */
#include "effects/catalogue/KamioroshiEffect.h"

#include "effects/EffectBoards.h"
#include "effects/LayerPoint.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerKamioroshi(KamioroshiEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, KamioroshiEffect>);

} // namespace

void KamioroshiEffect::Initialize()
{
    const int32_t centreX = LayerPoint(GetPosition()).x;
    for (int32_t k = 0; k < PictureCount; ++k) {
        Drawing::OwnedBoard& board = boards[static_cast<size_t>(k)];
        board.Reset(PictureBoard(Utility::FormatNameNumber("Effect/神降し/神降し", k + 1) + ".png"));
        if (!board)
            continue;
        // Each picture is centred by its own width, so pictures of different widths share one
        // centre line.
        board->x = centreX - board->GetWidth() / 2;
        board->y = 0;
        board->blendMode = Drawing::TextureBoard::BlendAdd;
    }
    // Restarting the count puts the first picture back on the next draw.
    count = 0;
}

void KamioroshiEffect::Finalize()
{
    for (Drawing::OwnedBoard& board : boards)
        board.Reset();
    Effect::Finalize();
}

void KamioroshiEffect::Draw()
{
    // Taken apart from Update, so the frame drawn before the first update
    // shows the first picture too.
    boards[static_cast<size_t>(ShownPicture())].Draw();
}

} // namespace Effects
