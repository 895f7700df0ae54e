#include "effects/catalogue/RisingSmokeEffect.h"

#include <string>

#include "effects/EffectBoards.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"

namespace Effects {
int32_t RisingSmokeEffect::RisingAlpha(int64_t counter)
{
    // In double precision: counter 500 must fade to exactly 0 (single
    // precision gives 254.99998 and leaves the picture at alpha 1).
    const double faded = static_cast<double>(counter) * 0.51;
    const int32_t f = faded > 255.0 ? 255 : static_cast<int32_t>(faded);
    return 255 - f;
}

void RisingSmokeEffect::Initialize()
{
    if (Drawing::TextureBoardManager::GetInstance() == nullptr)
        return;
    boardA.Reset(PictureBoard(std::string(m_folder) + std::string(m_still)));
    boardB.Reset(PictureBoard(std::string(m_folder) + std::string(m_rising)));
    counter = 0;
    // The effect is drawn once before its first update: B starts where that
    // update puts it, not at the top of the screen.
    if (boardB)
        boardB->y = StartY;
}

void RisingSmokeEffect::Finalize()
{
    boardA.Reset();
    boardB.Reset();
    Effect::Finalize();
}

void RisingSmokeEffect::Update()
{
    if (boardB) {
        int32_t y = StartY - static_cast<int32_t>(counter);
        if (y < -StartY) {
            counter = 0;
            y = StartY;
        }
        boardB->x = 0;
        boardB->y = y;
        boardB.SetAlpha(RisingAlpha(counter));
    }
    ++counter;
}

void RisingSmokeEffect::Draw()
{
    boardA.Draw();
    boardB.Draw();
}

} // namespace Effects
