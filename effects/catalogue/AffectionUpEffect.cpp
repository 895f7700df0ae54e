/*
 * Builds an affection burst in which each character picture and each petal gets its own group
 * rising at a drawn speed, so its frames move together. A Drift draws the random rotation, spin,
 * scale, rise and delay. StartY then pushes the starting point down by as far as the group will
 * have moved before the delay is over. Both registered names create the same build with different
 * counts and declare the same pictures and chime in advance.
 */
#include "effects/catalogue/AffectionUpEffect.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "effects/CharacterNames.h"
#include "effects/EffectPictures.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_large(LoveUpEffect::RegisteredName,
                                                &Utility::CreateInstance<Effect, LoveUpEffect>);
const Utility::FactoryRegistrar<Effect> s_small(LoveLittleBitUpEffect::RegisteredName,
                                                &Utility::CreateInstance<Effect, LoveLittleBitUpEffect>);

// The character's picture and the petal, as Initialize opens them: listed so
// that they are decoded before the tag runs. An argument that names no
// character shows nothing.
std::vector<std::string> AffectionPictures(const std::string& argument)
{
    const int row = AffectionUpEffect::FindRow(argument.empty() ? std::string(AffectionCharacter(0)) : argument);
    if (row < 0)
        return {};
    const std::string folder = AffectionUpEffect::Folder;
    return {folder + AffectionUpEffect::RowPicture(row), folder + AffectionUpEffect::PetalPicture};
}
const EffectPictures::Registrar s_largePictures(LoveUpEffect::RegisteredName, &AffectionPictures);
const EffectPictures::Registrar s_smallPictures(LoveLittleBitUpEffect::RegisteredName, &AffectionPictures);
const EffectSounds::Registrar s_largeChime(LoveUpEffect::RegisteredName, AffectionUpEffect::SoundName);
const EffectSounds::Registrar s_smallChime(LoveLittleBitUpEffect::RegisteredName, AffectionUpEffect::SoundName);

// Degrees to radians.
constexpr float kDegree = 0.017453292f;

// The draws shared by a picture and a petal, in the order they are made.
struct Drift {
    float rotation = 0.0f;
    float spin = 0.0f;
    float scale = 0.0f;
    float rise = 0.0f;
    int32_t delay = 0;
};

Drift DrawDrift(int scaleBase)
{
    Drift d;
    d.rotation = static_cast<float>(Utility::RandomBelow(360)) * kDegree;
    // A draw of 5 gives -0.5 degrees per update; a draw of 0 gives -1 degree.
    d.spin = (static_cast<float>(Utility::RandomBelow(20)) / 10.0f - 1.0f) * kDegree;
    // With base 20 a draw of 7 gives a scale of 0.27; petals use base 50.
    d.scale = static_cast<float>(Utility::RandomBelow(10) + scaleBase) / 100.0f;
    // A draw of 7 gives -1.7 pixels per update, an upward move.
    d.rise = static_cast<float>(-10 - Utility::RandomBelow(10)) / 10.0f;
    d.delay = Utility::RandomBelow(90);
    return d;
}

// Where a sprite comes into view near `top + rand % 300` whatever its delay:
// its group has been moving it since the first update.
int32_t StartY(int32_t top, const Drift& d)
{
    // Delay 40 and rise -1.5 travel 60 pixels, so the frame starts 60 lower. When it starts at
    // group count 40, its board stands at top plus the drawn offset.
    const float travelled = std::fabs(static_cast<float>(d.delay) * d.rise);
    return static_cast<int32_t>(static_cast<float>(top + Utility::RandomBelow(300)) + travelled);
}

} // namespace

int AffectionUpEffect::FindRow(const std::string& name)
{
    for (int row = 0; row < RowCount; ++row) {
        const std::string_view character = AffectionCharacter(row);
        // An empty table entry is skipped, so no name can pick it.
        if (!character.empty() && name == character)
            return row;
    }
    return -1;
}

std::string AffectionUpEffect::RowPicture(int row)
{
    char file[32];
    std::snprintf(file, sizeof file, "koukan_up_ch%02d.png", 13 + row);
    return file;
}

int32_t AffectionUpEffect::CentreX() const
{
    const int layer = Objects::ObjectManager::LayerIndex(GetPosition());
    // Only an index inside the manager's layer range reads a layer position; any other index falls
    // back to pointX.
    if (layer >= 0 && layer < Objects::ObjectManager::NoLayer)
        return Objects::ObjectManager::GetLayerPosition(layer).x;
    return pointX;
}

void AffectionUpEffect::Initialize()
{
    // A second run replaces the first burst rather than adding a second.
    StopGroups();
    const int32_t x0 = CentreX();
    const std::string name = GetArgument().empty() ? std::string(AffectionCharacter(0)) : GetArgument();
    const int row = FindRow(name);
    // With no matching row the effect builds no groups, so it counts as finished at once.
    if (row < 0) {
        ReportBadArgument("登場人物の名前を指定してください。(" + GetArgument() + ")");
        return;
    }
    const std::string folder = Objects::TextureFolder() + Folder;
    const std::string picture = folder + RowPicture(row);
    for (int i = 0; i < m_pictures; ++i) {
        const Drift d = DrawDrift(20);
        // A draw of 50 puts a left picture at x0 - 150 and a right one at x0 + 70.
        const int32_t x = i < m_picturesLeft ? x0 + Utility::RandomBelow(130) - 200
                                             : x0 + Utility::RandomBelow(130) + 20;
        const int32_t y = StartY(156, d);
        // With no sideways velocity the whole group rises straight up at the drift's speed.
        SpriteAnimationGroup& group = AddGroup(0, 0.0f, d.rise);
        // The picture keeps its drawn scale and fades from 240 to 0 over 160 updates once its
        // delay is over.
        group.Add(std::make_unique<SpriteAnimationFrame>(picture, x, y, d.scale, d.scale, d.rotation, d.spin, 240, 0,
                                                         d.delay, 160));
    }
    const std::string petal = folder + PetalPicture;
    for (int j = 0; j < m_petals; ++j) {
        Drift d = DrawDrift(50);
        const float s = d.scale;
        const int32_t x = j < m_petalsLeft ? x0 + Utility::RandomBelow(170) - 200
                                           : x0 + Utility::RandomBelow(170) - 30;
        const int32_t y = StartY(188, d);
        SpriteAnimationGroup& group = AddGroup(1, 0.0f, d.rise);
        // The three petal frames share one group, so they rise together. The tinted first fades
        // out over 120 updates, and the second grows by 0.2 while fading in from delay+10 to
        // delay+40. The third then shrinks back while fading out over 40 updates: a twinkle over
        // the long fade.
        auto first = std::make_unique<SpriteAnimationFrame>(petal, x, y, s, s, d.rotation, d.spin, 250, 0, d.delay,
                                                            120);
        first->board.SetVertexColors(PetalTint, PetalTint, PetalTint, PetalTint, false);
        group.Add(std::move(first));
        group.Add(std::make_unique<SpriteAnimationFrame>(petal, x, y, s, s + 0.2f, d.rotation, d.spin, 0, 250,
                                                         d.delay + 10, 30));
        group.Add(std::make_unique<SpriteAnimationFrame>(petal, x, y, s + 0.2f, s, d.rotation, d.spin, 250, 0,
                                                         d.delay + 40, 40));
    }
    // Without a sound manager the burst runs silently.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance()) {
        // A second run loads the chime again, which replaces the first.
        if (sounds->Load(SoundName, 1, false, true))
            sounds->Play(SoundName, false);
    }
}

} // namespace Effects
