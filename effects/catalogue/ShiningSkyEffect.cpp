/*
 * Registers the glowing-sky effect and its three numbered pictures, then cycles their alphas.
 * Update raises the current picture by 5 per update to 255 and moves up. After the third is full,
 * it lowers the upper two back to 0 one at a time, then lets the first dip before rising again.
 * alphas holds the working values, and every update writes all three to the boards.
 */
#include "effects/catalogue/ShiningSkyEffect.h"

#include <algorithm>

#include <string>
#include <vector>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerShiningSky(ShiningSkyEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ShiningSkyEffect>);

std::vector<std::string> SkyPictures(const std::string&)
{
    return EffectPictures::Numbered("Effect/空光る/shining", ShiningSkyEffect::PictureCount);
}
const EffectPictures::Registrar s_skyPictures(ShiningSkyEffect::RegisteredName, &SkyPictures);

} // namespace

void ShiningSkyEffect::Initialize()
{
    rising = true;
    index = 0;
    // The same list the picture registrar reports, so its PictureCount files line up with the
    // three boards.
    const std::vector<std::string> files = SkyPictures(GetArgument());
    for (size_t k = 0; k < boards.size(); ++k) {
        boards[k].Reset(PictureBoard(files[k]));
        alphas[k] = 0;
        boards[k].SetAlpha(0);
    }
}

void ShiningSkyEffect::Finalize()
{
    for (Drawing::OwnedBoard& board : boards)
        board.Reset();
    Effect::Finalize();
}

void ShiningSkyEffect::Update()
{
    int32_t& alpha = alphas[static_cast<size_t>(index)];
    if (rising) {
        alpha = std::min(alpha + 5, 255);
        if (alpha == 255) {
            // With the third picture full the climb ends and the descent starts from the top.
            if (index == 2)
                rising = false;
            else
                ++index;
        }
    } else if (index > 0) {
        alpha = std::max(alpha - 5, 0);
        if (alpha == 0)
            --index;
    } else {
        // The first picture only dips once before the next rise.
        alpha = std::max(alpha - 5, 0);
        // Coming down from 255, the first step already leaves 250, so rising resumes after a dip
        // of only 5.
        if (alpha >= 100)
            rising = true;
    }
    for (size_t k = 0; k < boards.size(); ++k)
        boards[k].SetAlpha(alphas[k]);
}

void ShiningSkyEffect::Draw()
{
    for (const Drawing::OwnedBoard& board : boards)
        board.Draw();
}

} // namespace Effects
