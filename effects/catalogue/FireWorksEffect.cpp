/*
 * Runs two blooms that always share one place. Initialize gives each a square board centred on the
 * screen, additive and tinted with the first colour, then plays the bang. Each Update steps both
 * blooms through Growing, Fading, Resting and Done. When both are Done, Relaunch moves them to a
 * shared random corner with new colours and a pause, and the bang plays again. Scale and alpha are
 * kept in each Bloom, so the timing never depends on a board having loaded.
 */
#include "effects/catalogue/FireWorksEffect.h"

#include <string>

#include "audio/SoundManager.h"
#include "effects/EffectPictures.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerFireWorks(FireWorksEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, FireWorksEffect>);

std::vector<std::string> BloomPictures(const std::string&)
{
    return {FireWorksEffect::BloomAPath, FireWorksEffect::BloomBPath};
}
const EffectPictures::Registrar s_bloomPictures(FireWorksEffect::RegisteredName, &BloomPictures);
const EffectSounds::Registrar s_bloomSound(FireWorksEffect::RegisteredName, FireWorksEffect::SoundName);

void Tint(const FireWorksEffect::Bloom& bloom, uint32_t rgb)
{
    // The board's alpha replaces the colours' own.
    bloom.board.SetVertexColors(rgb, rgb, rgb, rgb, false);
}

// The float alpha is truncated when it is written, so 216.5 shows as 216.
void ShowScaleAndAlpha(const FireWorksEffect::Bloom& bloom)
{
    if (bloom.board)
        bloom.board->scale = bloom.scale;
    bloom.board.SetAlpha(static_cast<int32_t>(bloom.alpha));
}

// Growing adds 0.05 scale an update until the scale passes 1.0, which takes about 19 updates from
// 0.05 and about 18 from 0.1. Fading then takes 4 alpha an update down to 0. Resting counts the
// pause down.
void Step(FireWorksEffect::Bloom& bloom)
{
    switch (bloom.state) {
    case FireWorksEffect::Growing:
        bloom.alpha -= 2.0f;
        if (bloom.alpha < 0.0f)
            bloom.alpha = 0.0f;
        bloom.scale += 0.05f;
        // The test is strict, so a scale of exactly 1.0 keeps growing for one more update.
        if (1.0f < bloom.scale)
            bloom.state = FireWorksEffect::Fading;
        ShowScaleAndAlpha(bloom);
        break;
    case FireWorksEffect::Fading:
        bloom.scale += 0.005f;
        bloom.alpha -= 4.0f;
        if (bloom.alpha < 0.0f) {
            bloom.alpha = 0.0f;
            bloom.state = FireWorksEffect::Resting;
        }
        ShowScaleAndAlpha(bloom);
        break;
    case FireWorksEffect::Resting:
        // A pause of 0 ends on the first Resting update. A pause of 90 takes 90 decrements, then
        // one more update to reach Done.
        if (bloom.pause - 1 < 0)
            bloom.state = FireWorksEffect::Done;
        else
            --bloom.pause;
        break;
    default:
        break;
    }
}

} // namespace

void FireWorksEffect::Initialize()
{
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    // Without graphics the screen is taken as 1024 by 576, giving a corner of 1024/2 - 256 = 256
    // and 288 - 256 = 32.
    const int gameWidth = graphics != nullptr ? graphics->GetGameWidth() : 1024;
    const int gameHeight = graphics != nullptr ? graphics->GetGameHeight() : 576;
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    const std::string folder = Objects::TextureFolder();
    const char* paths[2] = {BloomAPath, BloomBPath};
    // Bloom B starts larger, so it finishes growing before A; the two seldom reach Done on the
    // same update.
    const float scales[2] = {0.05f, 0.1f};
    Bloom* blooms[2] = {&m_a, &m_b};
    for (int i = 0; i < 2; ++i) {
        Bloom& bloom = *blooms[i];
        if (boards != nullptr)
            bloom.board.Reset(boards->CreateBoardFromFile(BloomSize, BloomSize, folder + paths[i]));
        bloom.x = gameWidth / 2 - BloomSize / 2;
        bloom.y = gameHeight / 2 - BloomSize / 2;
        bloom.scale = scales[i];
        bloom.alpha = 255.0f;
        bloom.pause = 0;
        bloom.state = Growing;
        if (bloom.board) {
            bloom.board->x = bloom.x;
            bloom.board->y = bloom.y;
            bloom.board->scale = bloom.scale;
            bloom.board->blendMode = Drawing::TextureBoard::BlendAdd;
        }
        bloom.board.SetAlpha(255);
        Tint(bloom, FirstColour);
    }
    Bang();
}

void FireWorksEffect::Bang()
{
    // Loading again releases the earlier bang of the same name; a sound that
    // cannot be loaded only means silence.
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance()) {
        if (sounds->Load(SoundName, 1, false, true))
            sounds->Play(SoundName, false);
    }
}

void FireWorksEffect::Finalize()
{
    m_a.board.Reset();
    m_b.board.Reset();
    Effect::Finalize();
}

void FireWorksEffect::Update()
{
    // A bloom without board runs its cycle unseen, so the other still
    // relaunches on time.
    Step(m_a);
    Step(m_b);
    // The bloom that is done first waits in Done, because Step does nothing there, until the other
    // catches up.
    if (m_a.state == Done && m_b.state == Done) {
        Relaunch();
        Bang();
    }
}

void FireWorksEffect::Relaunch()
{
    // Both blooms share one corner: their centre lies in the middle half of
    // the screen.
    const int32_t x = Utility::RandomBelow(512) - BloomSize / 2 + 256;
    const int32_t y = Utility::RandomBelow(288) - BloomSize / 2 + 144;
    for (Bloom* bloom : {&m_a, &m_b}) {
        bloom->x = x;
        bloom->y = y;
        if (bloom->board) {
            bloom->board->x = x;
            bloom->board->y = y;
        }
    }
    // Each bloom draws its colour separately, so the two may get the same one.
    Tint(m_a, Colours[Utility::RandomBelow(4)]);
    Tint(m_b, Colours[Utility::RandomBelow(4)]);
    // Both blooms get one shared pause, but they still finish at different times because they
    // start from different scales.
    const int32_t p = Utility::RandomBelow(30);
    const float scales[2] = {0.05f, 0.1f};
    Bloom* blooms[2] = {&m_a, &m_b};
    for (int i = 0; i < 2; ++i) {
        // Relaunched blooms start from 200 rather than the first launch's 255, so each later burst
        // begins dimmer.
        blooms[i]->alpha = 200.0f;
        blooms[i]->pause = 90 + p;
        blooms[i]->state = Growing;
        blooms[i]->scale = scales[i];
        // The vertex alpha stays 0 from the fade until the next update.
        if (blooms[i]->board)
            blooms[i]->board->scale = scales[i];
    }
}

void FireWorksEffect::Draw()
{
    // Bloom B is drawn after A, over it.
    m_a.board.Draw();
    m_b.board.Draw();
}

} // namespace Effects
