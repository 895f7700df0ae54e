#include "effects/catalogue/AttackEffect.h"

#include "effects/EffectPictures.h"
#include "effects/LayerPoint.h"
#include "graphics/TextureBoard.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerAttack(AttackEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, AttackEffect>);

// The hit frame is 128 x 128; at scale 2 about its centre it covers 256 x 256
// around (base x, 256).
constexpr int32_t kHalfFrame = 64;
constexpr int32_t kCentreY = 256;

void Hide(Objects::StopMotionAnimation& hit)
{
    hit.particleAlpha = 0.0f;
    hit.SetBoardAlpha(0);
    hit.state = AttackEffect::Done;
}

const EffectAnimations::Registrar s_attackHit(AttackEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>{AttackEffect::Animation};
});

} // namespace

void AttackEffect::Initialize()
{
    if (GetPosition().empty())
        return;
    const int32_t baseX = LayerPoint(GetPosition()).x;
    Objects::StopMotionAnimation& hit = AddParticle(Animation);
    hit.velocityX = hit.velocityY = 0.0f;
    hit.particleX = baseX - kHalfFrame;
    hit.particleY = kCentreY - kHalfFrame;
    hit.particleAlpha = 200.0f;
    hit.counter = 0;
    hit.state = Playing;
    hit.SetBoardAlpha(200);
    hit.PlaceBoard(hit.particleX, hit.particleY);
    if (Drawing::TextureBoard* board = hit.GetBoard())
        board->scale = 2.0f;
    StartAnimation(hit);
    hit.mode = Objects::StopMotionAnimation::PlayingOnce;
    // A strip without board or frames never plays through: the hit would
    // stay for good. It is over before it starts.
    if (hit.GetBoard() == nullptr || hit.frameCount <= 0 || hit.durations.empty())
        Hide(hit);
}

void AttackEffect::Update()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        Objects::StopMotionAnimation& hit = *particle;
        if (hit.state != Playing)
            continue;
        hit.Update();
        if (hit.mode == Objects::StopMotionAnimation::Stopped)
            Hide(hit);
    }
}

} // namespace Effects
