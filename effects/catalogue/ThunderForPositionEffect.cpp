/*
 * Adds 21 numbered discharge pictures as sprite frames at the layer's default point, shifted 256
 * to the left. Each frame starts 3 updates after the previous one, so they play back to back.
 */
#include "effects/catalogue/ThunderForPositionEffect.h"

#include "effects/EffectPictures.h"
#include "effects/LayerPoint.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerThunderForPosition(ThunderForPositionEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ThunderForPositionEffect>);

std::vector<std::string> ThunderPictures(const std::string&)
{
    // The argument is ignored, and the same list serves both the registrar and Initialize.
    return EffectPictures::Numbered("Effect\\電撃\\sunder", ThunderForPositionEffect::PictureCount);
}
const EffectPictures::Registrar s_thunderPictures(ThunderForPositionEffect::RegisteredName, &ThunderPictures);

} // namespace

void ThunderForPositionEffect::Initialize()
{
    const Objects::LayerPosition point = LayerPoint(GetPosition());
    group.blendMode = 0;
    int delay = 0;
    for (const std::string& picture : ThunderPictures(GetArgument())) {
        AddFrame("", picture, point.x - 256, point.y, 1.0f, 1.0f, 0.0f, 255, 255, delay, 3);
        // Frame k starts at delay 3k, so frame 20 starts at 60.
        delay += 3;
    }
}

} // namespace Effects
