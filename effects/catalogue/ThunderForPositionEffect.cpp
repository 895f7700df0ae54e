#include "effects/catalogue/ThunderForPositionEffect.h"

#include <cstdio>

#include "effects/LayerPoint.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerThunderForPosition(ThunderForPositionEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ThunderForPositionEffect>);

} // namespace

void ThunderForPositionEffect::Initialize()
{
    const Objects::LayerPosition point = LayerPoint(GetPosition());
    group.blendMode = 0;
    for (int i = 1; i <= PictureCount; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "sunder%02d.png", i);
        AddFrame("Effect\\電撃\\", file, point.x - 256, point.y, 1.0f, 1.0f, 0.0f, 255, 255, 3 * (i - 1), 3);
    }
}

} // namespace Effects
