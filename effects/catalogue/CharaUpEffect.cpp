/*
 * Sprays ParticleCount sparkles from the x of the layer the position names. Initialize gives each
 * sparkle a random start and an upward speed, places it centred, starts its animation and then
 * plays the chime once. Update moves each sparkle still Moving under a pull of 0.2 per update and
 * counts every sparkle down to Dead. IsFinished waits until all of them are Dead. The
 * registrations list the chime and the animation under the effect's name.
 */
#include "effects/catalogue/CharaUpEffect.h"

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "effects/EffectPictures.h"
#include "effects/LayerPoint.h"
#include "effects/ParticleStep.h"
#include "graphics/TextureBoard.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerCharaUp(CharaUpEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, CharaUpEffect>);
const EffectSounds::Registrar s_charaUpChime(CharaUpEffect::RegisteredName, CharaUpEffect::SoundName);

const EffectAnimations::Registrar s_charaUpSparkle(CharaUpEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>{CharaUpEffect::Animation};
});

} // namespace

void CharaUpEffect::PlayChime()
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds != nullptr && sounds->Load(SoundName, static_cast<int>(Audio::Se), false, true))
        sounds->Play(SoundName, false);
}

void CharaUpEffect::Initialize()
{
    // With an empty position there are no particles and no chime.
    if (GetPosition().empty())
        return;
    const int32_t baseX = LayerPoint(GetPosition()).x;
    m_particles.reserve(ParticleCount);
    for (int i = 0; i < ParticleCount; ++i) {
        Objects::StopMotionAnimation& sparkle = AddParticle(Animation);
        // The draws in this order, so a seed replays the same spray.
        int vx = Utility::RandomBelow(20) / 10;
        int vy = -Utility::RandomBelow(8);
        if (vy > -6)
            vy = -6;
        const int offset = Utility::RandomBelow(200) - 100;
        sparkle.particleX = baseX + offset;
        sparkle.particleY = Utility::RandomBelow(100) + 166;
        // Sparkles that start left of the centre move left.
        if (offset < 0)
            vx = -vx;
        sparkle.velocityX = static_cast<float>(vx);
        sparkle.velocityY = static_cast<float>(vy);
        sparkle.particleAlpha = 255.0f;
        // The counter is decremented before its test, so 60 reaches -1 and turns the sparkle Dead
        // on its 61st update.
        sparkle.counter = 60;
        sparkle.state = Moving;
        sparkle.SetBoardAlpha(255);
        // Centred on its point already in the frame drawn before the first
        // update.
        sparkle.PlaceBoard(sparkle.particleX - HalfSize, sparkle.particleY - HalfSize);
        if (Drawing::TextureBoard* board = sparkle.GetBoard())
            board->scale = 0.8f;
        StartAnimation(sparkle);
    }
    PlayChime();
}

void CharaUpEffect::Update()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        Objects::StopMotionAnimation& sparkle = *particle;
        // The state is taken before the countdown, so the update that kills a sparkle still moves
        // it once.
        const int32_t state = sparkle.state;
        if (--sparkle.counter < 0)
            sparkle.state = Dead;
        if (state == Moving) {
            sparkle.particleX = StepParticle(sparkle.particleX, sparkle.velocityX);
            sparkle.particleY = StepParticle(sparkle.particleY, sparkle.velocityY);
            // With vy at -6 the sparkle stops rising after 30 updates and falls after that.
            sparkle.velocityY += 0.2f;
            sparkle.PlaceBoard(sparkle.particleX - HalfSize, sparkle.particleY - HalfSize);
        }
        sparkle.Update();
    }
}


} // namespace Effects
