#include "effects/catalogue/CenterLineEffect.h"

#include "effects/EffectBoards.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerCenterLine(CenterLineEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, CenterLineEffect>);

} // namespace

void CenterLineEffect::Initialize()
{
    for (size_t k = 0; k < boards.size(); ++k) {
        Drawing::OwnedBoard& board = boards[k];
        board.Reset(StretchedBoard(512, 288,
                                   Utility::AppendTwoDigits("Effect/集中線/speed", static_cast<int>(k) + 1) + ".png"));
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
