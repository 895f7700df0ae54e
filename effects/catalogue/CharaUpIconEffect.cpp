/*
 * Slides a character's banner in from the right while ten sparkles rise from it in turn.
 * Initialize picks the height from the position word and the icon from the argument, places the
 * banner off the right edge and leaves the sparkles waiting on staggered counters. Update starts
 * each sparkle when its counter runs out, raises it, then hides it, and drives the banner through
 * sliding, holding and fading. The effect is finished when the banner is gone, whatever state the
 * sparkles are in.
 */
#include "effects/catalogue/CharaUpIconEffect.h"

#include "effects/CharacterNames.h"
#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "effects/catalogue/CharaUpEffect.h"
#include "effects/ParticleStep.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerCharaUpIcon(CharaUpIconEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, CharaUpIconEffect>);
const EffectSounds::Registrar s_charaUpIconChime(CharaUpIconEffect::RegisteredName, CharaUpEffect::SoundName);

const EffectAnimations::Registrar s_charaUpIconSparkle(CharaUpIconEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>{CharaUpIconEffect::Animation};
});

} // namespace

// The k-th character name, counting from 0, gives icon number k+1, so index 2 gives
// "CharaUpIcon_03.png". Empty table names never match.
std::string CharaUpIconEffect::IconFor(const std::string& name)
{
    for (int k = 0; k < IconCount; ++k) {
        const std::string_view character = AffectionCharacter(k);
        if (!character.empty() && name == character)
            return Utility::AppendTwoDigits("CharaUpIcon_", k + 1) + ".png";
    }
    return {};
}

void CharaUpIconEffect::Initialize()
{
    // With no position the first row's word is used, so the banner runs at the top height.
    const std::string position = GetPosition().empty() ? CharaUpIconHeights[0].word : GetPosition();
    float height = UnknownHeight;
    bool known = false;
    for (const HeightRow& row : CharaUpIconHeights)
        if (position == row.word) {
            height = row.y;
            known = true;
            break;
        }
    // An unknown word is reported, but the effect still runs at UnknownHeight.
    if (!known)
        ReportBadArgument("位置は上、中、下のいずれかを指定してください。(" + position + ")");

    const std::string& name = GetArgument();
    std::string icon = name.empty() ? std::string() : IconFor(name);
    // No name, or an unknown one, falls back to the first icon; only a non-empty unknown name is
    // reported.
    if (icon.empty()) {
        if (!name.empty())
            ReportBadArgument("キャラクター名が不明です。(" + name + ")");
        icon = "CharaUpIcon_01.png";
    }

    banner = std::make_unique<Banner>();
    banner->x = 1024;
    banner->y = static_cast<int32_t>(height);
    banner->board.Reset(StretchedBoard(BannerWidth, BannerHeight, "Effect/キャラ上昇/" + icon));
    // Still off the right edge.
    banner->board.Place(1024, banner->y);
    if (banner->board) {
        banner->board->scale = 1.0f;
        banner->board->rotationX = banner->board->rotationY = banner->board->rotationZ = 0.0f;
    }
    banner->board.SetAlpha(255);

    m_particles.reserve(ParticleCount);
    for (int k = 0; k < ParticleCount; ++k) {
        Objects::StopMotionAnimation& sparkle = AddParticle(Animation);
        // Sparkles are spread from x 1056 down to 912 in steps of 16. Sparkle k waits 6k updates:
        // sparkle 0 starts on the first update and sparkle 9 on update 54.
        sparkle.particleX = 1056 - 16 * k;
        sparkle.particleY = static_cast<int32_t>(height + 8.0f);
        sparkle.velocityX = 0.0f;
        sparkle.velocityY = -1.0f;
        sparkle.particleAlpha = 0.0f;
        sparkle.counter = 6 * k;
        sparkle.state = Waiting;
        sparkle.SetBoardAlpha(0);
        sparkle.PlaceBoard(sparkle.particleX, sparkle.particleY);
        if (Drawing::TextureBoard* board = sparkle.GetBoard())
            board->scale = 0.8f;
        // Kept Stopped until Update starts the sparkle, so waiting sparkles neither animate nor
        // show.
        sparkle.mode = Objects::StopMotionAnimation::Stopped;
    }
    CharaUpEffect::PlayChime();
}

void CharaUpIconEffect::Finalize()
{
    banner.reset();
    ParticleFlock::Finalize();
}

void CharaUpIconEffect::Update()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& particle : m_particles) {
        Objects::StopMotionAnimation& sparkle = *particle;
        if (sparkle.state == Waiting) {
            if (--sparkle.counter > 0)
                continue;
            StartAnimation(sparkle);
            sparkle.particleAlpha = 255.0f;
            sparkle.SetBoardAlpha(255);
            sparkle.counter = 60;
            sparkle.state = Rising;
            sparkle.PlaceBoard(sparkle.particleX - HalfWidth, sparkle.particleY - HalfHeight);
        } else if (sparkle.state == Rising) {
            sparkle.particleY = StepParticle(sparkle.particleY, sparkle.velocityY);
            sparkle.PlaceBoard(sparkle.particleX - HalfWidth, sparkle.particleY - HalfHeight);
            --sparkle.counter;
            // The counter is decremented twice per rising update. Starting from 60, the value
            // taken before the second decrement runs 59, 57 and so on down to -1, so a sparkle
            // rises for 31 updates and hides on the 31st.
            const int32_t before = sparkle.counter--;
            if (before < 0) {
                sparkle.particleAlpha = 0.0f;
                sparkle.SetBoardAlpha(0);
                sparkle.state = Gone;
            }
        }
        sparkle.Update();
    }
    UpdateBanner();
}

void CharaUpIconEffect::UpdateBanner()
{
    if (!banner)
        return;
    Banner& b = *banner;
    switch (b.state) {
    case Sliding:
        b.x = StepParticle(b.x, b.vx);
        // The banner slides until its x drops below 926; it is placed about its centre from now
        // on, unlike the corner placement done in Initialize.
        if (b.x < 926)
            b.state = Holding;
        b.board.Place(b.x - HalfWidth, b.y - HalfHeight);
        break;
    case Holding:
        // A hold of 60 counts down over 60 updates; the 61st update switches the banner to Fading.
        if (b.hold > 0)
            --b.hold;
        else
            b.state = Fading;
        break;
    case Fading:
        // From 255 the alpha reaches 5 after 25 updates, and the 26th update sets it to 0 and ends
        // the banner.
        if (b.alpha > 10.0f) {
            b.alpha -= 10.0f;
        } else {
            b.alpha = 0.0f;
            b.state = BannerGone;
        }
        b.board.SetAlpha(static_cast<int32_t>(b.alpha));
        break;
    default:
        break;
    }
}

void CharaUpIconEffect::Draw()
{
    // The banner is drawn first so the sparkles rising from it appear over it.
    if (banner)
        banner->board.Draw();
    ParticleFlock::Draw();
}

} // namespace Effects
