/*
 * Builds the ninja appearance or exit as three overlapping sprite frames of the numbered shinobi
 * pictures, placed 256 pixels left of the layer point the position names. The exit word starts the
 * frames 120 lower, gives them a vertical velocity of -20 and mirrors them vertically. Any other
 * word gives a velocity of +20 instead. Alpha falls by 10 a step either way.
 */
#include "effects/catalogue/NinjaEffect.h"

#include <string>
#include <string_view>
#include <vector>

#include "effects/EffectArgument.h"
#include "effects/EffectPictures.h"
#include "effects/LayerPoint.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerNinja(NinjaEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, NinjaEffect>);

std::vector<std::string> NinjaPictures(const std::string&) { return EffectPictures::Numbered("Effect/忍者/shinobi_", 3); }
const EffectPictures::Registrar s_ninjaPictures(NinjaEffect::RegisteredName, &NinjaPictures);

} // namespace

void NinjaEffect::Initialize()
{
    const std::string& argument = GetArgument();
    const int word = MatchWord(argument, {"出現", "退場"});
    // A bad word is logged but still runs as the appearance, since only word 1 selects the exit.
    if (word < 0)
        ReportBadArgument("指定は「出現」か「退場」です。");
    const int32_t x = LayerPoint(GetPosition()).x - 256;
    int32_t y = 0;
    if (word == 1) {
        y = 120;
        group.velocityY = -20.0f;
        group.mirrorVertically = 1;
    } else {
        group.velocityY = 20.0f;
    }
    group.blendMode = 0;
    group.velocityX = 0.0f;
    group.alphaStep = -10.0f;
    const std::vector<std::string> files = NinjaPictures(argument);
    AddFrame({}, files[0], x, y, 1.2f, 1.2f, 0.0f, 200, 200, 0, 20);
    AddFrame({}, files[1], x, y, 1.2f, 1.2f, 0.0f, 200, 200, 14, 6);
    AddFrame({}, files[2], x, y, 1.2f, 1.2f, 0.0f, 200, 200, 20, 6);
}

} // namespace Effects
