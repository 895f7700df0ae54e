#include "effects/catalogue/LightPillarEffect.h"

#include <string>

#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerLightPillar(LightPillarEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, LightPillarEffect>);

} // namespace

void LightPillarEffect::LoadNext()
{
    if (nextPicture >= PictureCount)
        return;
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return;
    const std::string path =
        Utility::AppendTwoDigits(Objects::TextureFolder() + "Effect/光の柱/light", nextPicture + 1) + ".png";
    // Each picture is decoded as its frame comes; a missing one leaves that
    // frame empty and the next frame tries the next picture.
    board.Reset(boards->CreateBoardFromImage(path));
    board.SetAlpha(255);
    ++nextPicture;
}

void LightPillarEffect::Finalize()
{
    board.Reset();
    Effect::Finalize();
}

void LightPillarEffect::Update()
{
    if (finished == 0)
        LoadNext();
}

void LightPillarEffect::SkipRunUp()
{
    if (nextPicture >= PictureCount)
        return;
    nextPicture = PictureCount - 1;
    LoadNext();
}

} // namespace Effects
