/*
 * Makes twenty sparkle particles, all from the same animation, stopped, transparent and waiting a
 * random count. Update counts each waiting particle down, then shows it, starts its animation and
 * lets it drift by its velocity every update. A particle that rises past the top is moved lower
 * down and waits 60 updates before it shows again.
 */
#include "effects/catalogue/TokoyoEffect.h"

#include <iterator>

#include "effects/EffectPictures.h"
#include "effects/ParticleStep.h"
#include "graphics/TextureBoard.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerTokoyo(TokoyoEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, TokoyoEffect>);

// A particle's board stands centred on its point whenever it shows, also in
// the first frame after it is made or reborn.
void PlaceAtPoint(const Objects::StopMotionAnimation& light)
{
    light.PlaceBoard(light.particleX - TokoyoEffect::HalfSize, light.particleY - TokoyoEffect::HalfSize);
}

const EffectAnimations::Registrar s_tokoyoLights(TokoyoEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>(std::begin(TokoyoEffect::Animations), std::end(TokoyoEffect::Animations));
});

} // namespace

void TokoyoEffect::Initialize()
{
    m_particles.reserve(ParticleCount);
    for (int i = 0; i < ParticleCount; ++i) {
        Objects::StopMotionAnimation& light = AddParticle(Animations[Utility::RandomBelow(3)]);
        // Draws of 0, 1 and 2 all become 2, so the slowest rightward speed is the likeliest one.
        int vx = Utility::RandomBelow(6);
        if (vx < 2)
            vx = 2;
        // Same clamp mirrored: upward speeds run from -2 to -5.
        int vy = -Utility::RandomBelow(6);
        if (vy > -2)
            vy = -2;
        light.velocityX = static_cast<float>(vx);
        light.velocityY = static_cast<float>(vy);
        light.particleX = Utility::RandomBelow(1024) - 128;
        light.particleY = Utility::RandomBelow(300) + 288;
        light.particleAlpha = 0.0f;
        // Staggers the first appearances over the opening updates.
        light.counter = Utility::RandomBelow(90);
        light.state = Waiting;
        light.SetBoardAlpha(0);
        PlaceAtPoint(light);
        if (Drawing::TextureBoard* board = light.GetBoard())
            board->scale = 1.0f;
        // Stopped until the wait ends and StartAnimation runs it.
        light.mode = Objects::StopMotionAnimation::Stopped;
    }
}

void TokoyoEffect::Update()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        Objects::StopMotionAnimation& light = *particle;
        if (light.state == Waiting) {
            // Pre-decrement: a counter of 0 or 1 shows on the next update, and a counter of 60
            // shows on the 60th.
            if (--light.counter > 0)
                continue;
            light.particleAlpha = 255.0f;
            light.SetBoardAlpha(255);
            StartAnimation(light);
            light.state = Drifting;
            continue;
        }
        light.particleX = StepParticle(light.particleX, light.velocityX);
        light.particleY = StepParticle(light.particleY, light.velocityY);
        PlaceAtPoint(light);
        light.Update();
        // Only leaving the top edge triggers rebirth, so particles drifting off the right side
        // keep moving.
        if (light.particleY < 0) {
            light.particleX = Utility::RandomBelow(1024) - 256;
            // The board is hidden again while particleAlpha stays 255. The board is re-placed so
            // the hidden sparkle sits at its new point.
            light.particleY = 576 - Utility::RandomBelow(300);
            light.SetBoardAlpha(0);
            light.counter = 60;
            light.state = Waiting;
            PlaceAtPoint(light);
        }
    }
}

} // namespace Effects
