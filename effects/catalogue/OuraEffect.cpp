/*
 * Runs an aura flare as one particle of the flock. Initialize places it centred on the position's
 * layer point and, given the dark argument, sets up a game-sized dimming board. Update steps the
 * dimming and the aura's own state machine, IsEnding reports when both are spent, and SkipRunUp
 * jumps straight to that spent state.
 */
#include "effects/catalogue/OuraEffect.h"

#include <algorithm>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "effects/LayerPoint.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerOura(OuraEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, OuraEffect>);

// The aura's frame counts as 256 x 256 when it is centred.
constexpr int32_t kHalfFrame = 128;
constexpr int32_t kCentreY = 320;

const EffectAnimations::Registrar s_ouraAnimation(OuraEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>{OuraEffect::Animation};
});

} // namespace

void OuraEffect::Initialize()
{
    // An empty position makes nothing; the effect stays until cleared.
    if (GetPosition().empty())
        return;
    const std::string& argument = GetArgument();
    // Only the exact dark argument darkens; any other non-empty argument is reported, but the aura
    // still runs, undarkened.
    darkened = argument == Darkened ? 1 : 0;
    if (!argument.empty() && darkened == 0)
        ReportBadArgument("暗転を指定するか、空にしてください。(" + argument + ")");
    const int32_t centreX = LayerPoint(GetPosition()).x;

    Objects::StopMotionAnimation& aura = AddParticle(Animation);
    aura.velocityX = aura.velocityY = 0.0f;
    // With the frame counted as 256 wide, the top-left is the centre less 128 each way, so the
    // aura sits at y 192 whatever the position.
    aura.particleX = centreX - kHalfFrame;
    aura.particleY = kCentreY - kHalfFrame;
    aura.spare = 0.0f;
    aura.particleAlpha = 0.0f;
    aura.counter = 60;
    aura.state = AuraRising;
    aura.SetBoardAlpha(0);
    aura.PlaceBoard(aura.particleX, aura.particleY);
    if (Drawing::TextureBoard* board = aura.GetBoard()) {
        board->scale = 2.5f;
        board->blendMode = Drawing::TextureBoard::BlendAdd;
        board->SetVertexColors(AuraColour, AuraColour, AuraColour, AuraColour, false);
    }
    StartAnimation(aura);

    if (darkened != 0) {
        darkBoard.Reset(GameSizeBoard());
        darkBoard.SetAlpha(0);
        darkBoard.SetVertexColors(0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u, false);
        darkAlpha = 0;
        darkPhase = Darkening;
        hold = 70;
    }
}

void OuraEffect::Finalize()
{
    darkBoard.Reset();
    ParticleFlock::Finalize();
}

void OuraEffect::UpdateDark()
{
    switch (darkPhase) {
    case Darkening:
        // The dimming climbs 5 an update to 125, then 130 on the 26th update, which is clamped to
        // 128 and starts the hold.
        darkAlpha = std::min(darkAlpha + 5, 255);
        if (darkAlpha > 128) {
            darkAlpha = 128;
            darkPhase = Holding;
        }
        break;
    case Holding:
        // hold counts from 70 down to -1 before brightening, so the half dim lasts 71 updates;
        // brightening from 128 reaches 0 on its 26th update and stays there.
        if (--hold < 0)
            darkPhase = Brightening;
        break;
    default:
        darkAlpha = std::max(darkAlpha - 5, 0);
        break;
    }
    darkBoard.SetAlpha(darkAlpha);
}

void OuraEffect::Update()
{
    if (darkened != 0)
        UpdateDark();
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        Objects::StopMotionAnimation& aura = *particle;
        switch (aura.state) {
        case AuraRising:
            // Rising takes 26 updates: 250, then 260, which is clamped to 255.
            aura.particleAlpha += 10.0f;
            if (aura.particleAlpha >= 255.0f) {
                aura.particleAlpha = 255.0f;
                aura.state = AuraHolding;
            }
            break;
        case AuraHolding:
            if (--aura.counter <= 0)
                aura.state = AuraFading;
            break;
        case AuraFading:
            aura.particleAlpha -= 10.0f;
            // 255 less 10 an update first drops below 0 on the 26th update (-5), and the aura is
            // then Gone.
            if (aura.particleAlpha < 0.0f) {
                aura.particleAlpha = 0.0f;
                aura.state = AuraGone;
            }
            break;
        default:
            break;
        }
        aura.SetBoardAlpha(static_cast<int32_t>(aura.particleAlpha));
        aura.Update();
    }
}

bool OuraEffect::IsEnding() const
{
    // With an empty position there is no particle and no dimming, so this is true at once.
    if (darkened != 0 && (darkPhase != Brightening || darkAlpha > 0))
        return false;
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles)
        if (particle->state != AuraGone)
            return false;
    return true;
}

void OuraEffect::SkipRunUp()
{
    if (darkened != 0) {
        darkAlpha = 0;
        darkPhase = Brightening;
        darkBoard.SetAlpha(0);
    }
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        particle->particleAlpha = 0.0f;
        particle->state = AuraGone;
        particle->SetBoardAlpha(0);
    }
}

void OuraEffect::Draw()
{
    // The dark board is drawn first, so the aura shows over the dimming.
    darkBoard.Draw();
    ParticleFlock::Draw();
}

} // namespace Effects
