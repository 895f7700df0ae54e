#include "effects/transitions/FadeOutExchangeEffect.h"

#include "objects/BoardObject.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

using Registrar = Utility::FactoryRegistrar<Effect>;
const Registrar s_main(FadeOutExchangeEffect::RegisteredName, &Utility::CreateInstance<Effect, FadeOutExchangeEffect>);
const Registrar s_start("ゆっくり暗転", &Utility::CreateInstance<Effect, FadeOutExchangeStartEffect>);
const Registrar s_end("ゆっくり暗転終了", &Utility::CreateInstance<Effect, FadeOutExchangeEndEffect>);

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
