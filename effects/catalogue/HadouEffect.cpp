/*
 * Runs the shock-wave effect. Initialize parses "interval;speed;repeat" and leaves finished at 1
 * on any bad part, so a bad argument ends the effect without drawing. Each Update grows every
 * wave's scale by speed/1000 and spawns a centred wave on the first update, then again each time
 * more than interval milliseconds have passed. It then drops every wave that is both wider and
 * taller than one and a half screens. The two alternating wave pictures are listed for preloading
 * through the picture registrar.
 */
#include "effects/catalogue/HadouEffect.h"

#include <string>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "platform/Clock.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerHadou(HadouEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, HadouEffect>);

// The two ring pictures the waves take in turn: decoded ahead of the tag, so
// that the update that spawns a wave only puts down a picture already there.
constexpr const char* kWavePrefix = "Effect/波動/wave";
constexpr int kWavePictures = 2;

std::vector<std::string> WavePictures(const std::string&)
{
    return EffectPictures::Numbered(kWavePrefix, kWavePictures);
}
const EffectPictures::Registrar s_wavePictures(HadouEffect::RegisteredName, &WavePictures);

} // namespace

void HadouEffect::Initialize()
{
    std::vector<std::string> pieces;
    Utility::SplitString(pieces, GetArgument(), ";");
    // Set before any check, so each early return below leaves the effect finished; only full
    // success clears it at the end.
    finished = 1;
    if (pieces.size() != 3) {
        ReportBadArgument("引数の数が不正です");
        return;
    }
    // Saturating reads: a huge number fails its range check like any other.
    interval = Utility::ReadInt(pieces[0]);
    if (interval < 100 || interval > 5000) {
        ReportBadArgument("間隔100～5000(ms)の間で指定してください。");
        return;
    }
    const int speed = Utility::ReadInt(pieces[1]);
    if (speed < 1 || speed > 1000) {
        ReportBadArgument("速度は1～1000の間で指定してください。");
        return;
    }
    // Example: speed 50 gives a step of 0.05 a update, so a 100-pixel wave gains 5 pixels of width
    // each update.
    scaleStep = static_cast<float>(speed / 1000.0);
    repeat = Utility::ReadInt(pieces[2]);
    if (repeat < 1 || repeat > 100) {
        ReportBadArgument("繰り返し回数は1～100の間で指定してください。");
        return;
    }
    finished = 0;
}

void HadouEffect::Finalize()
{
    waves.clear();
    Effect::Finalize();
}

void HadouEffect::SpawnWave()
{
    if (spawned >= repeat)
        return;
    // The two pictures alternate: spawned 0 gives number 1, spawned 1 gives 2, and spawned 2 gives
    // 1 again.
    const std::string picture = Utility::AppendTwoDigits(kWavePrefix, spawned % kWavePictures + 1) + ".png";
    Drawing::OwnedBoard wave(StretchedBoard(WaveSize, WaveSize, picture));
    if (wave) {
        const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
        // Without a graphics instance the wave is placed as on a zero-sized screen, with its
        // corner at (-50, -50).
        const int width = graphics != nullptr ? graphics->GetGameWidth() : 0;
        const int height = graphics != nullptr ? graphics->GetGameHeight() : 0;
        wave->x = width / 2 - WaveSize / 2;
        wave->y = height / 2 - WaveSize / 2;
        wave.SetAlpha(255);
        waves.push_back(std::move(wave));
    }
    ++spawned;
    lastSpawnTime = Platform::TimeGetTime();
}

void HadouEffect::Update()
{
    if (finished != 0)
        return;
    for (Drawing::OwnedBoard& wave : waves)
        wave->scale += scaleStep;
    // The first update spawns whatever the clock reads.
    if (spawned == 0 || Platform::TimeGetTime() - lastSpawnTime > static_cast<uint32_t>(interval))
        SpawnWave();
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    // Example: a 1280-wide game gives 640 * 3 = 1920; halving first drops the half pixel of an odd
    // width.
    const int64_t limitX = graphics != nullptr ? graphics->GetGameWidth() / 2 * 3 : 0;
    const int64_t limitY = graphics != nullptr ? graphics->GetGameHeight() / 2 * 3 : 0;
    for (auto it = waves.begin(); it != waves.end();) {
        const int64_t w = static_cast<int64_t>(static_cast<float>((*it)->GetWidth()) * (*it)->scale);
        const int64_t h = static_cast<int64_t>(static_cast<float>((*it)->GetHeight()) * (*it)->scale);
        // A wave goes only when it passes both limits, so a wide but short wave stays.
        if (w > limitX && h > limitY)
            it = waves.erase(it);
        else
            ++it;
    }
    // This needs both conditions, so a gap between waves with none on screen does not end the
    // effect early.
    if (waves.empty() && spawned >= repeat)
        finished = 1;
}

void HadouEffect::Draw()
{
    for (const Drawing::OwnedBoard& wave : waves)
        wave.Draw();
}

} // namespace Effects
