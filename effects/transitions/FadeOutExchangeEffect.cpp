/*
 * Registers the slow black-out family. The main places a black board and the capture above it.
 * Updates lower the capture's alpha by step until it would go below zero; that marks the cover
 * complete, sets phase 1 and releases the scenario. After reveal, the black board fades the same
 * way, with phase 2 while it goes, and the effect then finishes.
 */
#include "effects/transitions/FadeOutExchangeEffect.h"

#include "objects/BoardObject.h"

namespace Effects {
namespace {

const FamilyRegistrar<FadeOutExchangeEffect, FadeOutExchangeStartEffect, FadeOutExchangeEndEffect>
    s_registerFadeOutExchange("ゆっくり暗転", "ゆっくり暗転終了");

constexpr uint32_t kBlack = 0xFF000000u;

} // namespace

void FadeOutExchangeEffect::Initialize()
{
    Capture();
    auto black = MakeColorObject(kBlack, 255);
    black->name = "FadeOutBlackBoard";
    m_blackObject = black.get();
    PlaceOwned(black.release(), Layer);
    PlaceCapture(); // above the black
    phase = 0;
}

void FadeOutExchangeEffect::Finalize()
{
    m_blackObject = nullptr;
    ExchangeEffect::Finalize(); // deletes the black object wherever it is listed
}

void FadeOutExchangeEffect::Update()
{
    Objects::Object* target = nullptr;
    if (reveal != 0) {
        target = m_blackObject;
        phase = 2;
    } else {
        if (phase == 1)
            return;
        target = GetCaptureObject();
    }
    if (target == nullptr)
        return;
    // From 255 with step 5, the 51st update reaches exactly 0, which is not yet done. The 52nd
    // gives -5, clamped to 0, and ends this fade.
    const int32_t a = target->alpha - step;
    target->alpha = a < 0 ? 0 : a;
    if (a < 0) {
        if (reveal != 0)
            finished = 1;
        ReleaseScenario();
        phase = 1;
    }
}

} // namespace Effects
