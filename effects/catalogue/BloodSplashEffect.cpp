/*
 * Builds a SpriteEffect sequence of seven blood-spray frames around the x of the layer the
 * position names. The argument chooses the rotation and any mirroring of the group, and each
 * direction word also shifts the frames. All frames share one offset and one rotation, and
 * SpriteEffect plays them by their delays and durations.
 */
#include "effects/catalogue/BloodSplashEffect.h"

#include <string>

#include "effects/EffectArgument.h"
#include "effects/LayerPoint.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerBloodSplash(BloodSplashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, BloodSplashEffect>);

} // namespace

void BloodSplashEffect::Initialize()
{
    const std::string& argument = GetArgument();
    int32_t x = LayerPoint(GetPosition()).x - 256;
    int32_t y = 0;
    float rotation = 0.0f;
    // An empty argument, or any argument matching none of the four words, goes to the default
    // case, where it is read as an angle in degrees.
    switch (MatchWord(argument, {"縦右", "縦左", "横右", "横左"})) {
    case 0:
        rotation = 0.5235988f;
        break;
    case 1:
        rotation = -0.6108652f;
        x -= 50;
        group.mirrorHorizontally = 1;
        break;
    case 2:
        rotation = 1.6231562f;
        x -= 50;
        y = 30;
        group.mirrorVertically = 1;
        break;
    case 3:
        rotation = 1.5707964f;
        x += 100;
        y = 40;
        break;
    default:
        // The report does not stop initialization; the argument is still passed to
        // DegreesToRadians.
        if (!HasLeadingNumber(argument))
            ReportBadArgument("向きは「縦右」「縦左」「横右」「横左」か角度で指定してください。");
        rotation = DegreesToRadians(argument);
        break;
    }
    group.blendMode = 1;
    struct Row {
        const char* picture;
        float scaleFrom, scaleTo;
        uint8_t alphaFrom, alphaTo;
        int32_t delay, duration;
    };
    // Each frame starts where the previous one ends, in AddFrame's units: 0+2=2, 2+1=3, 3+1=4,
    // 4+1=5, 5+6=11, 11+6=17, and the last frame runs from 17 to 31. The scale grows and the alpha
    // falls only across the last three frames.
    static constexpr Row kRows[] = {
        {"tishibuki_01.png", 0.9f, 0.9f, 200, 200, 0, 2},  {"tishibuki_02.png", 0.9f, 0.9f, 200, 200, 2, 1},
        {"tishibuki_03.png", 0.9f, 0.9f, 200, 200, 3, 1},  {"tishibuki_04.png", 0.9f, 0.9f, 200, 200, 4, 1},
        {"tishibuki_05.png", 0.9f, 1.0f, 200, 150, 5, 6},  {"tishibuki_06.png", 1.0f, 1.0f, 150, 100, 11, 6},
        {"tishibuki_07.png", 0.9f, 1.0f, 100, 10, 17, 14},
    };
    for (const Row& row : kRows)
        AddFrame("Effect/血しぶき/", row.picture, x, y, row.scaleFrom, row.scaleTo, rotation, row.alphaFrom,
                 row.alphaTo, row.delay, row.duration);
}

} // namespace Effects
