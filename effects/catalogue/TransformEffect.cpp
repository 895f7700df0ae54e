/*
 * Puts two transformation pictures centred on the layer's default x at y 350. Each update swells
 * picture 1 and runs its alpha pulse. Once the counter passes SecondFrom, picture 2 swells and
 * pulses more slowly. The effect reports finished once both alphas have fallen back to 0.
 */
#include "effects/catalogue/TransformEffect.h"

#include <string>

#include "effects/LayerPoint.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerTransform(TransformEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, TransformEffect>);

// Rises by `step` to 255, then falls by 5 to 0.
void Pulse(float& alpha, int32_t& rising, float step)
{
    // With step 50 the alpha goes 50, 100, 150, 200, 250, then 300 is clamped to 255 on the sixth
    // call. From there it falls by 5 and reaches 0 after 51 more calls.
    if (rising == 1) {
        alpha += step;
        if (alpha > 255.0f) {
            alpha = 255.0f;
            rising = 0;
        }
    } else {
        alpha -= 5.0f;
        if (alpha < 0.0f)
            alpha = 0.0f;
    }
}

} // namespace

void TransformEffect::Initialize()
{
    const int32_t centreX = LayerPoint(GetPosition()).x;
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    int index = 1;
    for (Drawing::OwnedBoard* board : {&board1, &board2}) {
        const std::string path =
            Utility::AppendTwoDigits(Objects::TextureFolder() + "Effect/変身/metamor", index++) + ".png";
        // Without a manager the boards stay empty, and the placement below is skipped.
        if (boards != nullptr)
            board->Reset(boards->CreateBoardFromImage(path));
        board->SetAlpha(0);
        if (*board) {
            (*board)->scale = 1.0f;
            (*board)->x = centreX - board->GetWidth() / 2;
            (*board)->y = CentreY - board->GetHeight() / 2;
        }
    }
}

void TransformEffect::Finalize()
{
    board1.Reset();
    board2.Reset();
    Effect::Finalize();
}

void TransformEffect::Update()
{
    scale1 += 0.02f;
    if (board1)
        board1->scale = scale1;
    Pulse(alpha1, rising1, 50.0f);
    board1.SetAlpha(static_cast<int32_t>(alpha1));
    // Picture 2 starts at counter 31, the 32nd update. It rises 10 per update and peaks on update
    // 57, then falls 5 per update and reaches 0 on update 108.
    if (counter > SecondFrom) {
        Pulse(alpha2, rising2, 10.0f);
        scale2 += 0.005f;
        if (board2)
            board2->scale = scale2;
        board2.SetAlpha(static_cast<int32_t>(alpha2));
    }
    // Alpha2 is still 0 before picture 2 starts, but alpha1 is already 50 by then, so the effect
    // cannot end early.
    finished = alpha1 == 0.0f && alpha2 == 0.0f && counter >= 1 ? 1 : 0;
    ++counter;
}

void TransformEffect::Draw()
{
    board1.Draw();
    // Uses the same condition as Update, so picture 2 is never drawn before its alpha and scale
    // start moving.
    if (counter > SecondFrom)
        board2.Draw();
}

} // namespace Effects
