#include "effects/catalogue/FlameEffect.h"

#include <cmath>
#include <string>

#include "effects/LastRunning.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerFlame(FlameEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, FlameEffect>);

} // namespace

void FlameEffect::Initialize()
{
    counter = 0;
    layer = Objects::ObjectManager::LayerIndex(GetPosition());
    if (layer >= Objects::ObjectManager::NoLayer) {
        // Nowhere to burn: the effect is deleted as it is placed.
        ReportBadArgument("位置にはレイヤー名を指定してください。(" + GetPosition() + ")");
        return;
    }
    if (GetArgument() == "off") {
        // The last fire of the layer that is still coming up or burning; an
        // "off" of this frame or a fire already fading is left alone. The
        // request itself stays idle and goes at the end of the frame.
        auto burning = [](const FlameEffect& fire) { return fire.state == FadingIn || fire.state == Burning; };
        if (FlameEffect* fire = LastRunning<FlameEffect>(GetOwningScene(), layer, this, burning))
            fire->FadeOut();
        return;
    }
    if (Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance()) {
        const std::string folder = Objects::TextureFolder() + "Effect/下火/";
        board1.Reset(boards->CreateBoardFromImage(folder + "sitabi.png"));
        board2.Reset(boards->CreateBoardFromImage(folder + "sitabi.png"));
        board3.Reset(boards->CreateBoardFromImage(folder + "hinokosita.png"));
    }
    for (const Drawing::OwnedBoard* board : {&board1, &board2, &board3}) {
        if (*board)
            (*board)->blendMode = Drawing::TextureBoard::BlendAdd;
        board->SetAlpha(0);
    }
    state = FadingIn;
}

void FlameEffect::FadeOut()
{
    counter = 0;
    state = FadingOut;
}

void FlameEffect::SetAlphas(int32_t alpha) const
{
    board1.SetAlpha(alpha);
    board2.SetAlpha(alpha);
    board3.SetAlpha(alpha);
}

void FlameEffect::Finalize()
{
    board1.Reset();
    board2.Reset();
    board3.Reset();
    Effect::Finalize();
}

void FlameEffect::Update()
{
    // The states run whatever boards loaded, so a fire without its pictures
    // still ends after "off".
    switch (state) {
    case FadingIn: {
        ++counter;
        int32_t alpha = static_cast<int32_t>(5 * counter);
        if (alpha >= 255) {
            alpha = 255;
            counter = 0;
            state = Burning;
        }
        board1.SetAlpha(alpha);
        board3.SetAlpha(alpha);
        break;
    }
    case Burning: {
        ++counter;
        board1.SetSourcePosition(static_cast<int>(counter % PictureWidth), 0);
        // The windows may lie partly outside the pictures, which repeat.
        const int64_t rise = static_cast<int64_t>(static_cast<float>(counter) * 1.2f);
        board3.SetSourcePosition(static_cast<int>(-((counter / 2) % PictureWidth)),
                                 static_cast<int>(rise % PictureHeight));
        const float sine = std::sin(static_cast<float>(counter) / 20.0f);
        board2.SetAlpha(static_cast<int32_t>(sine * 100.0f + 100.0f));
        break;
    }
    case FadingOut: {
        ++counter;
        const int32_t alpha = static_cast<int32_t>((51 - counter) * 5);
        if (alpha <= 0) {
            counter = 0;
            state = Done;
        } else {
            SetAlphas(alpha);
        }
        break;
    }
    case Done:
        finished = 1;
        break;
    default:
        break;
    }
}

void FlameEffect::Draw()
{
    if (!board1 || !board2 || !board3)
        return;
    board1.Draw();
    board2.Draw();
    board3.Draw();
}

} // namespace Effects
