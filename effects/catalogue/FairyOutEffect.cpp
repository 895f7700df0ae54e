/*
 * Builds and runs a fairy's exit. Initialize fills an additive flash group with four timed frames
 * placed from the layer point's x, then makes ten star particles that start hidden and stopped.
 * Update always advances the flash, and only once the flash reports finished does it step each
 * star through waiting, falling and gone. Draw paints the stars before the flash, so the flash
 * lies on top. The effect counts as finished only when every star has reached Gone.
 */
#include "effects/catalogue/FairyOutEffect.h"

#include <memory>
#include <string>
#include <vector>

#include "effects/EffectPictures.h"
#include "effects/LayerPoint.h"
#include "effects/ParticleStep.h"
#include "graphics/TextureBoard.h"
#include "objects/ResourcePaths.h"
#include "platform/Clock.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

// Ties the registered name to a factory that makes a FairyOutEffect.
const Utility::FactoryRegistrar<Effect> s_registerFairyOut(FairyOutEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, FairyOutEffect>);

// The flash's three fairy pictures; the stars are an animation of their own.
std::vector<std::string> FlashPictures(const std::string&)
{
    // The fourth flash frame reuses the second picture, so three numbered names cover all four
    // frames; the argument is ignored.
    return EffectPictures::Numbered(std::string(FairyOutEffect::Folder) + "youseiup_", 3);
}
const EffectPictures::Registrar s_flashPictures(FairyOutEffect::RegisteredName, &FlashPictures);

const EffectAnimations::Registrar s_fairyOutStar(FairyOutEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>{FairyOutEffect::StarAnimation};
});

} // namespace

void FairyOutEffect::Initialize()
{
    // The qualified call stops any earlier flash and runs the flock's own Finalize before anything
    // is rebuilt, so a repeated Initialize does not pile frames or stars onto the old ones.
    FairyOutEffect::Finalize();
    m_flash.Reset();
    // Only x is taken from the layer point: the flash sits at y 0, and each star's y comes from
    // its own random draw.
    const int32_t x0 = LayerPoint(GetPosition()).x;

    m_flash.blendMode = Drawing::TextureBoard::BlendAdd;
    const std::string folder = Objects::TextureFolder() + Folder;
    struct Flash {
        const char* picture;
        float scaleFrom;
        float scaleTo;
        uint8_t alphaFrom;
        uint8_t alphaTo;
        int32_t delay;
        int32_t duration;
    };
    // Each delay is the previous delay plus its duration (0+6=6, 6+4=10, 10+10=20), so the frames
    // follow one another and the last ends at 24; alpha climbs from 20 to 200, holds, then drops
    // to 50 and 20.
    static constexpr Flash kFlash[] = {
        {"youseiup_01.png", 1.0f, 1.2f, 20, 200, 0, 6},
        {"youseiup_02.png", 1.0f, 1.1f, 200, 200, 6, 4},
        {"youseiup_03.png", 1.0f, 1.1f, 200, 50, 10, 10},
        {"youseiup_02.png", 1.1f, 1.0f, 50, 20, 20, 4},
    };
    for (const Flash& f : kFlash)
        m_flash.Add(std::make_unique<SpriteAnimationFrame>(folder + f.picture, x0 - 256, 0, f.scaleFrom, f.scaleTo,
                                                           0.0f, 0.0f, f.alphaFrom, f.alphaTo, f.delay,
                                                           f.duration));

    // A star whose animation did not load keeps its draws, its countdown and
    // its fall, so the effect ends as it would have; it is only never drawn.
    m_particles.reserve(StarCount);
    for (int i = 0; i < StarCount; ++i) {
        Objects::StopMotionAnimation& star = AddParticle(StarAnimation);
        star.velocityX = 0.0f;
        // Clamping to -3 makes every star fall at least 3 pixels an update: a draw of 1 gives -1
        // and is raised to -3, while a draw of 5 stays -5.
        int vy = -Utility::RandomBelow(7);
        if (vy > -3)
            vy = -3;
        star.velocityY = static_cast<float>(vy);
        // Stars spread up to 150 pixels either side of the layer point's x.
        star.particleX = static_cast<int32_t>(static_cast<float>(x0) +
                                              static_cast<float>(Utility::RandomBelow(300) - 150));
        star.particleY = Utility::RandomBelow(200) - 36;
        star.particleAlpha = 0.0f;
        // The wait is counted down before it is tested: 0 or 1 both start on the first update
        // after the flash, and 5 starts on the fifth.
        star.counter = Utility::RandomBelow(90);
        star.state = Waiting;
        // A star with no board keeps its particle values, but its alpha, scale and tint are only
        // set when a board exists.
        if (Drawing::TextureBoard* board = star.GetBoard()) {
            star.SetBoardAlpha(0);
            board->scale = 0.8f;
            if (i >= 5) {
                board->blendMode = Drawing::TextureBoard::BlendAdd;
                board->SetVertexColors(DimStar, DimStar, DimStar, DimStar, false);
            }
        }
        star.PlaceBoard(star.particleX, star.particleY);
        // Stopped at frame 0 with no start time, the animation stays still until Waiting ends and
        // starts it from the current time.
        star.mode = Objects::StopMotionAnimation::Stopped;
        star.frameIndex = 0;
        star.frameStartTime = 0;
    }
}

void FairyOutEffect::Finalize()
{
    m_flash.Stop();
    ParticleFlock::Finalize();
}

void FairyOutEffect::UpdateStar(Objects::StopMotionAnimation& star) const
{
    switch (star.state) {
    case Waiting:
        if (--star.counter < 1) {
            // Shown at its board point for the update it starts in.
            star.particleAlpha = 255.0f;
            star.SetBoardAlpha(255);
            star.mode = Objects::StopMotionAnimation::PlayingOnce;
            star.frameIndex = 0;
            star.frameStartTime = Platform::TimeGetTime();
            star.state = Falling;
        }
        break;
    case Falling:
        // vy is negative: taking it off moves the star down.
        star.particleX = StepParticle(star.particleX, star.velocityX);
        star.particleY = StepParticle(star.particleY, -star.velocityY);
        star.PlaceBoard(star.particleX - StarHalf, star.particleY - StarHalf);
        star.Update();
        // Once it is past the floor the star is hidden and never moves again, because Gone falls
        // through to the default case.
        if (star.particleY > StarFloor) {
            star.SetBoardAlpha(0);
            star.state = Gone;
        }
        break;
    default:
        break;
    }
}

void FairyOutEffect::Update()
{
    m_flash.Update();
    // The stars wait for the flash to end.
    if (!m_flash.IsFinished())
        return;
    // The stars are stepped in order, and each one keeps its own state and countdown.
    for (const std::unique_ptr<Objects::StopMotionAnimation>& star : m_particles)
        UpdateStar(*star);
}

void FairyOutEffect::Draw()
{
    ParticleFlock::Draw();
    m_flash.Draw();
}

// All ten stars must be Gone, so the last star to cross the floor decides when the effect ends.
bool FairyOutEffect::IsFinished() const
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& star : m_particles)
        if (star->state != Gone)
            return false;
    return true;
}

} // namespace Effects
