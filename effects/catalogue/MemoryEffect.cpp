/*
 * Shows the recollection effect. Initialize checks the argument, loads the base and frame pictures
 * stretched to 512 by 288 and scaled to cover the screen, and sets their starting alphas. Each
 * Update moves the frame's alpha one step toward 255 or 64 and turns back at either end, while the
 * base keeps its alpha. Both pictures are listed for preloading.
 */
#include "effects/catalogue/MemoryEffect.h"

#include <string>
#include <vector>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerMemory(MemoryEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, MemoryEffect>);

std::vector<std::string> MemoryPictures(const std::string&)
{
    return {MemoryEffect::BasePicture, MemoryEffect::FramePicture};
}
const EffectPictures::Registrar s_memoryPictures(MemoryEffect::RegisteredName, &MemoryPictures);

} // namespace

void MemoryEffect::Initialize()
{
    const std::string& argument = GetArgument();
    const bool dream = argument == Dream;
    // Any other argument is logged but runs as the empty one, giving the half-strength base.
    if (!argument.empty() && !dream)
        ReportBadArgument("夢を指定するか、空にしてください。(" + argument + ")");
    baseBoard.Reset(StretchedBoard(512, 288, BasePicture));
    frameBoard.Reset(StretchedBoard(512, 288, FramePicture));
    // At 8 times about its centre only the middle quarter of the base
    // picture lies on the screen.
    CoverScreen(baseBoard.Get(), 8.0f);
    CoverScreen(frameBoard.Get());
    // For the dream the base is drawn at alpha 0, which shows nothing of it.
    baseAlpha = dream ? 0 : 128;
    baseBoard.SetAlpha(baseAlpha);
    frameAlpha = 128.0f;
    frameBoard.SetAlpha(128);
    pulsePhase = Rising;
}

void MemoryEffect::Finalize()
{
    baseBoard.Reset();
    frameBoard.Reset();
    Effect::Finalize();
}

void MemoryEffect::Update()
{
    if (pulsePhase == Rising) {
        frameAlpha += 1.0f;
        // Example: from the start value 128 the frame reaches 255 after 127 updates. It then falls
        // to 64 in 191 more, so each later full swing takes 382 updates.
        if (frameAlpha >= 255.0f) {
            frameAlpha = 255.0f;
            pulsePhase = Falling;
        }
    } else {
        frameAlpha -= 1.0f;
        if (frameAlpha <= 64.0f) {
            frameAlpha = 64.0f;
            pulsePhase = Rising;
        }
    }
    frameBoard.SetAlpha(static_cast<int32_t>(frameAlpha));
}

void MemoryEffect::Draw()
{
    baseBoard.Draw();
    frameBoard.Draw();
}

} // namespace Effects
