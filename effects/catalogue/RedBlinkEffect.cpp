/*
 * Blinks a stretched picture that covers the screen. Each Update takes one step of a phase: alpha
 * rises by 4 to 128 in 32 updates, falls by 4 to 0 in 32 more, then rests for 10.
 */
#include "effects/catalogue/RedBlinkEffect.h"

#include "effects/EffectBoards.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerRedBlink(RedBlinkEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, RedBlinkEffect>);

} // namespace

void RedBlinkEffect::Initialize()
{
    board.Reset(StretchedBoard(512, 288, Picture));
    CoverScreen(board.Get());
    alpha = 0.0f;
    board.SetAlpha(0);
    rest = 0;
    phase = Rising;
}

void RedBlinkEffect::Finalize()
{
    board.Reset();
    Effect::Finalize();
}

void RedBlinkEffect::Update()
{
    switch (phase) {
    case Rising:
        alpha += 4.0f;
        if (alpha >= 128.0f) {
            alpha = 128.0f;
            phase = Falling;
        }
        break;
    case Falling:
        alpha -= 4.0f;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            rest = 10;
            phase = Resting;
        }
        break;
    default:
        // Rising is set on the update the rest reaches 0, but alpha stays 0 until the next update.
        if (--rest <= 0)
            phase = Rising;
        break;
    }
    board.SetAlpha(static_cast<int32_t>(alpha));
}

} // namespace Effects
