/*
 * Lays out the iron grille as six frames of one picture, each frame starting where the one before
 * it ends. The first frame runs at 1.1 and the rest at 1.0, with three one-update frames at x 5,
 * -5 and 5 for the jolt. The last frame returns to 0 and never ends.
 */
#include "effects/catalogue/IronGrilleEffect.h"

#include <string_view>

#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerIronGrille(IronGrilleEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, IronGrilleEffect>);

} // namespace

void IronGrilleEffect::Initialize()
{
    constexpr std::string_view folder = "Effect/鉄格子/";
    constexpr std::string_view picture = "tetugousi.png";
    AddFrame(folder, picture, 0, 0, 1.1f, 1.0f, 0.0f, 0, 255, 0, 5);
    AddFrame(folder, picture, 0, 0, 1.0f, 1.0f, 0.0f, 255, 255, 5, 3);
    AddFrame(folder, picture, 5, 0, 1.0f, 1.0f, 0.0f, 255, 255, 8, 1);
    AddFrame(folder, picture, -5, 0, 1.0f, 1.0f, 0.0f, 255, 255, 9, 1);
    AddFrame(folder, picture, 5, 0, 1.0f, 1.0f, 0.0f, 255, 255, 10, 1);
    AddFrame(folder, picture, 0, 0, 1.0f, 1.0f, 0.0f, 255, 255, 11, SpriteAnimationFrame::Endless);
}

} // namespace Effects
