/*
 * Shows two tinted fairy pictures near the point the position names, as frames of one group added
 * through a local helper. The argument picks the tint: empty or "通常" keeps white, a name that
 * FindCharacter maps to TintCharacter gives violet, and anything else is reported and stays white.
 * The same picture list is registered for preloading and reused to build the frames.
 */
#include "effects/catalogue/FairyInEffect.h"

#include <memory>
#include <string>
#include <string_view>

#include "effects/CharacterNames.h"
#include "effects/LayerPoint.h"
#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerFairyIn(FairyInEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, FairyInEffect>);

constexpr std::string_view kFairyFolder = "Effect/妖精出現/";

std::vector<std::string> FairyPictures(const std::string&)
{
    return {std::string(kFairyFolder) + "syutugen_01.png", std::string(kFairyFolder) + "syutugen_02.png"};
}
const EffectPictures::Registrar s_fairyPictures(FairyInEffect::RegisteredName, &FairyPictures);

} // namespace

void FairyInEffect::Initialize()
{
    const std::string& argument = GetArgument();
    uint32_t tint = White;
    if (!argument.empty() && argument != "通常") {
        if (FindCharacter(argument) == TintCharacter) {
            tint = Violet;
        } else {
            std::string complaint = "指定は「通常」か「";
            complaint += CharacterName(TintCharacter);
            complaint += "」です。";
            ReportBadArgument(complaint);
        }
    }
    const Objects::LayerPosition point = LayerPoint(GetPosition());
    group.blendMode = 1;
    auto add = [&](const std::string& picture, int32_t x, int32_t y, int32_t delay, int32_t duration) {
        auto frame = std::make_unique<SpriteAnimationFrame>(PicturePath("", picture), x, y, 0.5f, 0.7f, 0.0f,
                                                            0.0f, 200, 0, delay, duration);
        // The board alpha replaces the tint's own alpha byte.
        frame->board.SetVertexColors(tint, tint, tint, tint, false);
        group.Add(std::move(frame));
    };
    // The argument is ignored by FairyPictures, so both pictures are always the same two files.
    const std::vector<std::string> pictures = FairyPictures(argument);
    // The second picture starts 5 updates later, 25 pixels further left and 20 higher, so the
    // first ends at update 25 and the second at 5 + 28 = 33.
    add(pictures[0], point.x - 256, point.y - 70, 0, 25);
    add(pictures[1], point.x - 281, point.y - 90, 5, 28);
}

} // namespace Effects
