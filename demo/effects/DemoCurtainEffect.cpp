#include "demo/effects/DemoCurtainEffect.h"

#include <algorithm>

#include "objects/BoardObject.h"
#include "util/FactoryRegistrar.h"

namespace Demo {
namespace {

const Utility::FactoryRegistrar<Effects::Effect> s_registerDemoCurtain(
    DemoCurtainEffect::RegisteredName, &Utility::CreateInstance<Effects::Effect, DemoCurtainEffect>);

} // namespace

void DemoCurtainEffect::Initialize()
{
    phase = 0;
    m_curtain = MakeColorObject(Colour, 0).release();
    PlaceOwned(m_curtain, Layer);
}

void DemoCurtainEffect::Finalize()
{
    m_curtain = nullptr; // the base deletes it with everything it placed
    Effects::ExchangeEffect::Finalize();
}

void DemoCurtainEffect::Update()
{
    if (finished != 0)
        return;
    ++m_updates;
    // Falls, covers for one update while the scenario goes on, then lifts.
    const int lifted = m_updates <= FallFrames ? m_updates : 2 * FallFrames - m_updates;
    if (m_curtain != nullptr)
        m_curtain->alpha = std::max(lifted, 0) * 255 / FallFrames;
    if (m_updates == FallFrames) {
        phase = 1;
        ReleaseScenario();
        ReleaseInputLock();
    } else if (m_updates >= 2 * FallFrames) {
        finished = 1;
    }
}

} // namespace Demo
