/*
 * Implements the shared particle flock and its three flocks of petals, confetti and sparkles. Each
 * flock's Initialize builds its particles through AddParticle, which loads an animation once and
 * lets later particles copy it; it then sets their motion members and starts them looping. Each
 * Update steps positions with StepParticle and restarts a particle once it leaves its range. The
 * registrars name each flock to the factory and list the animations each uses for an argument.
 */
#include "effects/catalogue/ParticleFlockEffect.h"

#include <cstdio>
#include <iterator>

#include "debug/DebugManager.h"
#include "effects/CharacterNames.h"
#include "effects/EffectPictures.h"
#include "effects/ParticleStep.h"
#include "graphics/TextureBoard.h"
#include "platform/Clock.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_sakura(SakuraEffect::RegisteredName,
                                                 &Utility::CreateInstance<Effect, SakuraEffect>);
const Utility::FactoryRegistrar<Effect> s_confetti(ConfettiEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ConfettiEffect>);
const Utility::FactoryRegistrar<Effect> s_kira(KiraEffect::RegisteredName,
                                               &Utility::CreateInstance<Effect, KiraEffect>);

const EffectAnimations::Registrar s_sakuraPetals(SakuraEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>(std::begin(SakuraEffect::Animations), std::end(SakuraEffect::Animations));
});
const EffectAnimations::Registrar s_confettiPieces(ConfettiEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>(std::begin(ConfettiEffect::Animations), std::end(ConfettiEffect::Animations));
});
// The sparkles of the character the argument names.
const EffectAnimations::Registrar s_kiraSparkles(KiraEffect::RegisteredName, [](const std::string& argument) {
    // An empty argument stands for the protagonist; a name that maps to no animation gives an
    // empty list.
    std::string animation = KiraEffect::AnimationFor(argument.empty() ? KiraEffect::Protagonist : argument);
    return animation.empty() ? std::vector<std::string>() : std::vector<std::string>{std::move(animation)};
});

} // namespace

Objects::StopMotionAnimation& ParticleFlock::AddParticle(const std::string& animation)
{
    auto particle = std::make_unique<Objects::StopMotionAnimation>();
    particle->Initialize();
    // m_loaded holds the index of the first particle that loaded each name, so later particles
    // copy that particle's table with LoadLike instead of loading again.
    const auto loaded = m_loaded.find(animation);
    const bool ok =
        loaded != m_loaded.end() ? particle->LoadLike(*m_particles[loaded->second]) : particle->Load(animation);
    // The index recorded is the current size, which is where push_back below puts this particle; a
    // failed load records nothing, so the next particle tries the file again.
    if (ok && loaded == m_loaded.end())
        m_loaded[animation] = m_particles.size();
    // Only the first failure per effect is logged; the particle is kept anyway, without a board.
    if (!ok && !m_loggedFailure) {
        m_loggedFailure = true;
        Debug::DebugManager::Log(name + "：アニメーション「" + animation + "」を読み込めません。");
    }
    m_particles.push_back(std::move(particle));
    // The reference stays valid as m_particles grows, since each particle lives on the heap behind
    // its unique_ptr.
    return *m_particles.back();
}

void ParticleFlock::StartAnimation(Objects::StopMotionAnimation& particle)
{
    particle.mode = Objects::StopMotionAnimation::Looping;
    particle.frameIndex = 0;
    particle.frameStartTime = Platform::TimeGetTime();
}

bool ParticleFlock::AllInState(int32_t state) const
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles)
        if (particle->state != state)
            return false;
    return true;
}

void ParticleFlock::Finalize()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles)
        particle->Finalize();
    m_particles.clear(); // each particle gives its board back
    // The map holds indices into m_particles, so it is cleared along with it; a stale index would
    // point past the end.
    m_loaded.clear();
    Effect::Finalize();
}

void ParticleFlock::Draw()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles)
        particle->Draw();
}

void SakuraEffect::Initialize()
{
    m_particles.reserve(ParticleCount);
    for (int i = 0; i < ParticleCount; ++i) {
        Objects::StopMotionAnimation& petal = AddParticle(Animations[Utility::RandomBelow(3)]);
        // A draw r gives -1 - 2r, so r = 2 drifts 5 left an update.
        petal.velocityX = static_cast<float>(-1 - 2 * Utility::RandomBelow(6));
        int vy = Utility::RandomBelow(12);
        // The fall speed is at least 4: draws of 0 to 3 all become 4.
        if (vy < 4)
            vy = 4;
        petal.velocityY = static_cast<float>(vy);
        petal.particleX = Utility::RandomBelow(1024);
        petal.particleY = -100;
        petal.particleAlpha = 200.0f;
        // Kept with the petal, so one without board restarts alike.
        petal.spare = 1.0f / static_cast<float>(Utility::RandomBelow(4) + 5);
        petal.counter = Utility::RandomBelow(90);
        petal.state = 0;
        petal.SetBoardAlpha(static_cast<int32_t>(petal.particleAlpha));
        if (Drawing::TextureBoard* board = petal.GetBoard()) {
            board->x = petal.particleX;
            board->y = -100;
            board->scale = petal.spare;
        }
        StartAnimation(petal);
    }
}

void SakuraEffect::Update()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        Objects::StopMotionAnimation& petal = *particle;
        if (petal.state == 0) {
            // Still on frame 0 at its board position while it waits.
            if (--petal.counter <= 0)
                petal.state = 1;
            continue;
        }
        petal.particleX = StepParticle(petal.particleX, petal.velocityX);
        petal.particleY = StepParticle(petal.particleY, petal.velocityY);
        petal.x = static_cast<float>(petal.particleX);
        petal.y = static_cast<float>(petal.particleY);
        petal.Update();
        // Once its picture has fallen 576 pixels.
        if ((1.0f / petal.spare) * 576.0f < static_cast<float>(petal.particleY)) {
            petal.particleX = Utility::RandomBelow(1024) + 200;
            petal.particleY = -100;
        }
    }
}

void ConfettiEffect::Initialize()
{
    m_particles.reserve(ParticleCount);
    for (int i = 0; i < ParticleCount; ++i) {
        // d sets the piece's scale, 1/d, and the width of its starting range, d times 1024.
        const int d = Utility::RandomBelow(4) + 3;
        Objects::StopMotionAnimation& piece = AddParticle(Animations[Utility::RandomBelow(3)]);
        float vx = static_cast<float>(-1 - 2 * Utility::RandomBelow(5));
        // Odd-indexed pieces take RandomBelow(5) - 10 instead, so r = 0 gives -10, while even ones
        // keep -1 - 2r.
        if (i % 2 == 1)
            vx = static_cast<float>(Utility::RandomBelow(5) - 10);
        piece.velocityX = vx;
        int vy = Utility::RandomBelow(16);
        if (vy < 6)
            vy = 6;
        piece.velocityY = static_cast<float>(vy);
        const uint32_t colour = Colours[Utility::RandomBelow(7)];
        // The scale is kept with the piece, so one without board restarts
        // alike.
        piece.spare = 1.0f / static_cast<float>(d);
        if (Drawing::TextureBoard* board = piece.GetBoard()) {
            board->SetVertexColors(colour, colour, colour, colour, false);
            board->scale = piece.spare;
        }
        piece.particleX = Utility::RandomBelow(static_cast<int>(static_cast<float>(d) * 1024.0f)) + 256;
        // r = 0 gives -420 and r = 19 gives -800, so the pieces enter over time.
        piece.particleY = (-21 - Utility::RandomBelow(20)) * 20;
        StartAnimation(piece);
    }
}

void ConfettiEffect::Update()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        Objects::StopMotionAnimation& piece = *particle;
        piece.particleX = StepParticle(piece.particleX, piece.velocityX);
        piece.particleY = StepParticle(piece.particleY, piece.velocityY);
        piece.x = static_cast<float>(piece.particleX);
        piece.y = static_cast<float>(piece.particleY);
        piece.Update();
        // The same limit rule as the petals: d = 4 (scale 0.25) restarts below 2304.
        if (576.0f / piece.spare < static_cast<float>(piece.particleY)) {
            // The width of the range is drawn anew.
            const int width = 1024 * (Utility::RandomBelow(4) + 3);
            piece.particleX = Utility::RandomBelow(width) + 256;
            piece.particleY = 5 * (-81 - Utility::RandomBelow(20));
        }
    }
}

std::string KiraEffect::AnimationFor(const std::string& name)
{
    if (name == Protagonist)
        return "LoveUp01";
    for (int k = 0; k < AffectionCharacterCount; ++k) {
        const std::string_view character = AffectionCharacter(k);
        // Blank rows are skipped, so an empty name never matches one. The k-th row gives LoveCH
        // numbered k + 1 in two digits, so row 0 is LoveCH01.
        if (!character.empty() && name == character) {
            char animation[24];
            std::snprintf(animation, sizeof animation, "LoveCH%02d", k + 1);
            return animation;
        }
    }
    return {};
}

void KiraEffect::Initialize()
{
    const std::string animation = AnimationFor(GetArgument().empty() ? Protagonist : GetArgument());
    if (animation.empty()) {
        // Nothing would show: forty sparkles without board that never end.
        ReportBadArgument("主人公か登場人物の名前を指定してください。");
        m_refused = true;
        return;
    }
    m_particles.reserve(ParticleCount);
    for (int i = 0; i < ParticleCount; ++i) {
        Objects::StopMotionAnimation& sparkle = AddParticle(animation);
        sparkle.velocityX = 0.0f;
        int vy = -Utility::RandomBelow(10);
        // The rise speed is at least 4 upward: draws of 0 to 3 all become -4.
        if (vy > -4)
            vy = -4;
        sparkle.velocityY = static_cast<float>(vy);
        // The draw less 400, plus 512, so r = 0 gives 112 and r = 400 gives 512.
        sparkle.particleX = static_cast<int32_t>(static_cast<float>(Utility::RandomBelow(800) - 400) + 512.0f);
        sparkle.particleY = Utility::RandomBelow(300) + 138;
        sparkle.spare = 0.0f;
        sparkle.particleAlpha = 0.0f;
        sparkle.counter = Utility::RandomBelow(90);
        sparkle.state = 0;
        sparkle.SetBoardAlpha(0);
        if (Drawing::TextureBoard* board = sparkle.GetBoard()) {
            board->x = sparkle.particleX;
            board->y = sparkle.particleY;
            board->scale = 0.8f;
        }
        StartAnimation(sparkle);
    }
}

void KiraEffect::Update()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        Objects::StopMotionAnimation& sparkle = *particle;
        Drawing::TextureBoard* board = sparkle.GetBoard();
        if (sparkle.state == 0) {
            if (--sparkle.counter <= 0) {
                // A sparkle appears at full alpha at once when its delay runs out; while waiting
                // it is neither moved nor animated.
                sparkle.particleAlpha = 255.0f;
                sparkle.SetBoardAlpha(255);
                sparkle.state = 1;
            }
            continue;
        }
        sparkle.particleX = StepParticle(sparkle.particleX, sparkle.velocityX);
        sparkle.particleY = StepParticle(sparkle.particleY, sparkle.velocityY);
        if (board != nullptr) {
            // The board's top-left sits SparkleHalf up and left of the particle point.
            board->x = sparkle.particleX - SparkleHalf;
            board->y = sparkle.particleY - SparkleHalf;
        }
        sparkle.Update();
        // Above the top it wraps to y 576 at the same x, so the sparkles rise until the flock is
        // cleared.
        if (sparkle.particleY < 0)
            sparkle.particleY = 576;
    }
}

} // namespace Effects
