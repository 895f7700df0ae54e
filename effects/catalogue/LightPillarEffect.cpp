/*
 * Sets up the light pillar by loading each numbered picture file into its own board at full alpha;
 * a failed load leaves that board empty. nextPicture then rises by one each update until it
 * reaches PictureCount, and stays there. SkipRunUp jumps straight to that end, and Finalize
 * releases every picture board.
 */
#include "effects/catalogue/LightPillarEffect.h"

#include <string>
#include <vector>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerLightPillar(LightPillarEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, LightPillarEffect>);

std::vector<std::string> PillarPictures(const std::string&)
{
    return EffectPictures::Numbered("Effect/光の柱/light", LightPillarEffect::PictureCount);
}
const EffectPictures::Registrar s_pillarPictures(LightPillarEffect::RegisteredName, &PillarPictures);

} // namespace

void LightPillarEffect::Initialize()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards != nullptr) {
        const std::vector<std::string> files = PillarPictures(GetArgument());
        // A missing picture leaves its frame empty; the others still show.
        for (size_t i = 0; i < pictures.size(); ++i) {
            // Each board takes the file at the same index in the numbered list that is also
            // registered for preloading.
            pictures[i].Reset(PictureBoard(files[i]));
            pictures[i].SetAlpha(255);
        }
    }
    nextPicture = 1;
}

void LightPillarEffect::Finalize()
{
    for (Drawing::OwnedBoard& picture : pictures)
        picture.Reset();
    Effect::Finalize();
}

void LightPillarEffect::Update()
{
    // The counter stops once finished is set or the last picture is reached, so it never passes
    // PictureCount.
    if (finished == 0 && nextPicture < PictureCount)
        ++nextPicture;
}

void LightPillarEffect::SkipRunUp()
{
    nextPicture = PictureCount;
}

} // namespace Effects
