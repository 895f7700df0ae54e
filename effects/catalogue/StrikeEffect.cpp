/*
 * Builds the blade flash and slash from a Shape: Pictures lists the shape's six files, and Build
 * turns them by the argument and queues one frame per picture. Frames start every 4 updates and
 * mostly last 5, so each overlaps the next by one. Every frame shows at 250 alpha, and the last
 * fades to 20 over 6 updates.
 */
#include "effects/catalogue/StrikeEffect.h"

#include <iterator>
#include <string>

#include "effects/EffectArgument.h"
#include "effects/LayerPoint.h"

namespace Effects {
namespace {

struct StrikeFrame {
    uint8_t alphaFrom;
    uint8_t alphaTo;
    int32_t delay;
    int32_t duration;
};

// Both strikes keep this schedule.
constexpr StrikeFrame kFrames[] = {
    {250, 250, 0, 5}, {250, 250, 4, 5}, {250, 250, 8, 5}, {250, 250, 12, 5}, {250, 250, 16, 10}, {250, 20, 20, 6},
};

} // namespace

std::vector<std::string> StrikeEffect::Pictures(const Shape& shape)
{
    std::vector<std::string> pictures;
    // Example: folder "F/" and prefix "p" give "F/p01.png" through "F/p06.png"; the fixed "0" pads
    // the numbers 1 to 6.
    for (size_t number = 1; number <= std::size(kFrames); ++number)
        pictures.push_back(std::string(shape.folder) + std::string(shape.picturePrefix) + "0" + std::to_string(number) +
                           ".png");
    return pictures;
}

void StrikeEffect::Build(const Shape& shape)
{
    const std::string& argument = GetArgument();
    float rotation = 0.0f;
    switch (MatchWord(argument, {"右", "左"})) {
    case 0:
        rotation = shape.rightRotation;
        break;
    case 1:
        rotation = shape.leftRotation;
        break;
    default:
        // Anything other than the two words is read as degrees; text without a leading number is
        // logged and still converted.
        if (!HasLeadingNumber(argument))
            ReportBadArgument("方向は「右」「左」か角度で指定してください。");
        rotation = DegreesToRadians(argument);
        break;
    }
    // The horizontal place is the layer point plus the shape's offset, while y comes straight from
    // the shape.
    const int32_t x = LayerPoint(GetPosition()).x + shape.offsetX;
    group.blendMode = 1;
    const std::vector<std::string> pictures = Pictures(shape);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const StrikeFrame& frame = kFrames[i];
        AddFrame("", pictures[i], x, shape.y, shape.scale, shape.scale, rotation, frame.alphaFrom, frame.alphaTo,
                 frame.delay, frame.duration);
    }
}

} // namespace Effects
