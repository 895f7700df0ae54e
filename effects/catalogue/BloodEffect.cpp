/*
 * Shows a blood splash and then a stain at the effect's point. Each Update moves both boards to
 * pointX/pointY, advances the count and sets the stain's alpha from StainAlpha. Draw shows the
 * splash for counts 0 to 3 and the stain after that. The effect is finished once the count reaches
 * LastCount.
 */
#include "effects/catalogue/BloodEffect.h"

#include "effects/EffectBoards.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerBlood(BloodEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, BloodEffect>);

// Loads a picture at full alpha from its source origin and places it at 0,0 until the first Update
// moves it to the point.
void PlacePicture(Drawing::OwnedBoard& board, const char* picture)
{
    board.Reset(PictureBoard(picture));
    board.SetAlpha(255);
    board.SetSourcePosition(0, 0);
    if (board) {
        board->x = 0;
        board->y = 0;
    }
}

} // namespace

// Counts not named here keep the alpha they had. Counts 1 to 3 keep 255, count 11 keeps 220, and
// counts 17 to 119 keep 255. Count 125 gives 240 - 20*5 = 140, and count 130 gives 40.
int32_t BloodEffect::StainAlpha(int32_t count, int32_t before)
{
    if (count >= 4 && count <= 6)
        return 200;
    if (count >= 7 && count <= 10)
        return 220;
    if (count >= 12 && count <= 15)
        return 240;
    if (count == 16)
        return 255;
    // 240 at 120 down by 20 to 40 at 130.
    if (count >= 120 && count <= 130)
        return 240 - 20 * (count - 120);
    return before;
}

void BloodEffect::Initialize()
{
    PlacePicture(stainBoard, StainPicture);
    PlacePicture(splashBoard, SplashPicture);
    count = 0;
    stainAlpha = 255;
    finished = 0;
}

void BloodEffect::Finalize()
{
    stainBoard.Reset();
    splashBoard.Reset();
    Effect::Finalize();
}

void BloodEffect::Update()
{
    // The schedule runs here, not while drawing: a frame that is updated but
    // not drawn (a lost device's) must not leave the stain for good.
    for (Drawing::OwnedBoard* board : {&stainBoard, &splashBoard}) {
        if (*board) {
            (*board)->x = pointX;
            (*board)->y = pointY;
        }
    }
    ++count;
    stainAlpha = StainAlpha(count, stainAlpha);
    stainBoard.SetAlpha(stainAlpha);
    if (count >= LastCount)
        finished = 1;
}

void BloodEffect::Draw()
{
    // Before the first Update the count is 0, so a frame drawn then shows the splash at 0,0.
    if (count <= 3)
        splashBoard.Draw();
    else
        stainBoard.Draw();
}

} // namespace Effects
