/*
 * Registers the sword-stroke effect and queues its three frames of one picture: a fade from 0 to
 * 250 over 5 updates, a hold at 250 for 2 from update 5, and a fade to 0 over 6 from update 7.
 */
#include "effects/catalogue/SlashEffect.h"

#include <string>
#include <string_view>
#include <vector>

#include "effects/EffectArgument.h"
#include "effects/EffectPictures.h"
#include "effects/LayerPoint.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerSlash(SlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, SlashEffect>);

constexpr std::string_view kPicture = "Effect/刀/EffectSword03.png";
std::vector<std::string> SwordPictures(const std::string&) { return {std::string(kPicture)}; }
const EffectPictures::Registrar s_swordPictures(SlashEffect::RegisteredName, &SwordPictures);

} // namespace

void SlashEffect::Initialize()
{
    const std::string& argument = GetArgument();
    // An unknown word is logged and then drawn like "右", since only index 1 mirrors the picture.
    const int word = MatchWord(argument, {"右", "左"});
    if (word < 0)
        ReportBadArgument("向きは「右」か「左」で指定してください。");
    if (word == 1)
        group.mirrorVertically = 1;
    group.blendMode = 1;
    // The picture is placed 256 left of the position's layer point, at a fixed y of 70.
    const int32_t x = LayerPoint(GetPosition()).x - 256;
    AddFrame({}, kPicture, x, 70, 1.0f, 1.0f, 0.0f, 0, 250, 0, 5);
    AddFrame({}, kPicture, x, 70, 1.0f, 1.0f, 0.0f, 250, 250, 5, 2);
    AddFrame({}, kPicture, x, 70, 1.0f, 1.0f, 0.0f, 250, 0, 7, 6);
}

} // namespace Effects
