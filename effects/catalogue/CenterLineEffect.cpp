/*
 * Cycles three full-screen speed-line pictures. Initialize stretches each picture to 512x288,
 * covers the screen with it and hides it. Update shows one picture at a time, and Draw draws all
 * three, so the hidden ones are drawn at alpha 0. The picture list is also registered with
 * EffectPictures under the effect's name.
 */
#include "effects/catalogue/CenterLineEffect.h"

#include <string>
#include <vector>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerCenterLine(CenterLineEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, CenterLineEffect>);

// The argument is ignored; every call gives the same numbered set of PictureCount names.
std::vector<std::string> LinePictures(const std::string&)
{
    return EffectPictures::Numbered("Effect/集中線/speed", CenterLineEffect::PictureCount);
}
const EffectPictures::Registrar s_linePictures(CenterLineEffect::RegisteredName, &LinePictures);

} // namespace

void CenterLineEffect::Initialize()
{
    const std::vector<std::string> files = LinePictures(GetArgument());
    // Indexing files by board relies on Numbered returning at least PictureCount names.
    for (size_t k = 0; k < boards.size(); ++k) {
        Drawing::OwnedBoard& board = boards[k];
        board.Reset(StretchedBoard(512, 288, files[k]));
        CoverScreen(board.Get());
        board.SetAlpha(0);
    }
    count = 0;
}

void CenterLineEffect::Finalize()
{
    for (Drawing::OwnedBoard& board : boards)
        board.Reset();
    Effect::Finalize();
}

void CenterLineEffect::Update()
{
    for (size_t k = 0; k < boards.size(); ++k)
        boards[k].SetAlpha(count / 4 == static_cast<int32_t>(k) ? ShownAlpha : 0);
    if (++count >= 12)
        count = 0;
}

void CenterLineEffect::Draw()
{
    for (const Drawing::OwnedBoard& board : boards)
        board.Draw();
}

} // namespace Effects
