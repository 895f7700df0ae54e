/*
 * Builds the crow's flight as sprite groups: one moving, fading group holds every wing frame of
 * all three beats, each frame delayed by its beat's start, and two more groups carry the falling
 * feathers. The picture list registered for the name is derived from the same Beat table, so it
 * follows any change to the wing pictures.
 */
#include "effects/catalogue/CrowInEffect.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectArgument.h"
#include "effects/EffectPictures.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerCrowIn(CrowInEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, CrowInEffect>);

// The wing pictures the beat shows, then the feather.
std::vector<std::string> CrowPictures(const std::string&)
{
    // Ends as 5, the largest picture number in Beat, which is passed to Numbered with the crow_
    // prefix.
    int wings = 0;
    for (const CrowInEffect::Wing& wing : CrowInEffect::Beat)
        wings = std::max(wings, wing.picture);
    std::vector<std::string> pictures = EffectPictures::Numbered(std::string(CrowInEffect::Folder) + "crow_", wings);
    pictures.push_back(std::string(CrowInEffect::Folder) + "feather.png");
    return pictures;
}
const EffectPictures::Registrar s_crowPictures(CrowInEffect::RegisteredName, &CrowPictures);

} // namespace

void CrowInEffect::Initialize()
{
    StopGroups();
    const int word = MatchWord(GetArgument(), {"右", "左"});
    // A bad word is reported, but the effect still runs; since only index 1 picks Left, it flies
    // from the right.
    if (word < 0)
        ReportBadArgument("方向は右か左で指定してください。");
    const Side& side = word == 1 ? Left : Right;
    const std::string folder = Objects::TextureFolder() + Folder;

    // The crow fades by the group's step alone: every wing picture, shown or
    // waiting, loses 4 a update, so the bird is clear from update 63 on.
    SpriteAnimationGroup& crow = AddGroup(0, side.velocityX, side.velocityY, -4.0f, side.mirrored);
    // A frame starts at beat * 22 + the wing's delay; for example, picture 5 in the third beat
    // starts at 2 * 22 + 12 = 56.
    for (int beat = 0; beat < Beats; ++beat) {
        for (const Wing& wing : Beat) {
            // The name is built as crow_0 plus the number, so it holds only for the one-digit
            // pictures in Beat.
            const std::string picture = folder + "crow_0" + std::to_string(wing.picture) + ".png";
            crow.Add(std::make_unique<SpriteAnimationFrame>(picture, side.startX, side.startY, 0.5f, 0.5f, 0.0f,
                                                            0.0f, 250, 250, beat * BeatLength + wing.delay,
                                                            wing.duration));
        }
    }
    const std::string feather = folder + "feather.png";
    // The feathers fall at 3 and 5 pixels per update; the second starts 5 updates later, already
    // turned by about 3π/2, and the first's 180 updates make it the longest frame.
    AddGroup(0, 0.0f, 3.0f).Add(
        std::make_unique<SpriteAnimationFrame>(feather, side.featherAX, 0, 0.8f, 0.8f, 0.0f, 0.0f, 200, 10, 0, 180));
    AddGroup(0, 0.0f, 5.0f).Add(std::make_unique<SpriteAnimationFrame>(feather, side.featherBX, 0, 0.5f, 0.5f,
                                                                       4.712389f, 0.0f, 200, 10, 5, 112));
}

} // namespace Effects
