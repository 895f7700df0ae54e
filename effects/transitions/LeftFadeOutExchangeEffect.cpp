/*
 * Registers the left wipe family. The main places a picture loaded from PictureFile, with the
 * capture above it. In phase 0, WipeStep clears the capture's alpha from the left edge. When it is
 * done, the effect sets phase 1, resets progress and releases the scenario. The End partner's
 * phase 2 then wipes the picture the same way, after which done and finished are set. Each step
 * writes alpha only into columns the front has reached, fading over FrontWidth pixels behind it.
 */
#include "effects/transitions/LeftFadeOutExchangeEffect.h"

#include <algorithm>

#include "effects/EffectBoards.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardObject.h"
#include "objects/ResourcePaths.h"
#include "platform/RasterTexture.h"

namespace Effects {
namespace {

const FamilyRegistrar<LeftFadeOutExchangeEffect, LeftFadeOutExchangeStartEffect, LeftFadeOutExchangeEndEffect>
    s_registerLeftFadeOutExchange("フェード開始左から", "フェード終了左から");

} // namespace

void LeftFadeOutExchangeEffect::Initialize()
{
    Capture();
    auto picture = std::make_unique<Objects::BoardObject>();
    picture->AdoptBoard(PictureBoard(PictureFile));
    picture->alpha = 255;
    picture->name = "LeftFadeOutBlackBoard";
    m_pictureObject = picture.get();
    PlaceOwned(picture.release(), Layer);
    PlaceCapture(); // above the picture
    phase = 0;
}

void LeftFadeOutExchangeEffect::Finalize()
{
    m_pictureObject = nullptr;
    ExchangeEffect::Finalize();
}

void LeftFadeOutExchangeEffect::Update()
{
    // After the second wipe, every update does nothing.
    if (done != 0)
        return;
    if (phase == 0) {
        if (WipeStep(GetCaptureBoard())) {
            phase = 1;
            // Reset so that the second wipe starts again from the left edge.
            progress = 0;
            ReleaseScenario();
        }
    } else if (phase == 2) {
        if (WipeStep(m_pictureObject != nullptr ? m_pictureObject->GetBoard() : nullptr)) {
            done = 1;
            finished = 1;
            phase = 1;
            ReleaseScenario();
        }
    }
}

bool LeftFadeOutExchangeEffect::WipeStep(Drawing::TextureBoard* board)
{
    // Written through the board's own copy: other boards of the picture keep
    // it whole, and the next transition loads it unwiped.
    const Platform::TexturePtr texture = board != nullptr ? board->GetWritableTexture() : nullptr;
    // With nothing to write, the wipe counts as complete at once.
    if (texture == nullptr)
        return true;
    const auto* graphics = Drawing::DirectXGraphics::GetInstance();
    // Without a graphics device, the texture's own size bounds the wipe.
    const int gameWidth = graphics != nullptr ? graphics->GetGameWidth() : texture->Width();
    const int gameHeight = graphics != nullptr ? graphics->GetGameHeight() : texture->Height();
    const int width = std::min(gameWidth, texture->Width());
    const int rows = std::min(gameHeight, texture->Height());
    // The wipe covers columns the front has already passed, never more than the width.
    const int columns = std::min(progress, width);
    const int32_t wrote = progress;
    progress += FrontWidth;
    if (columns > 0 && rows > 0) {
        // Only the columns that change are locked.
        const Platform::Rect rect{0, 0, columns, rows};
        Platform::LockedRect locked;
        if (texture->LockRect(locked, &rect) != Platform::GfxResult::Ok)
            return true;
        uint8_t alphas[FrontWidth];
        for (int d = 1; d < FrontWidth; ++d)
            alphas[d] = static_cast<uint8_t>(255 - static_cast<int>(d / 100.0 * 255));
        for (int y = 0; y < rows; ++y) {
            auto* row = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch);
            for (int x = 0; x < columns; ++x) {
                const int d = wrote - x;
                // Only byte 3 of each 4-byte pixel is written; d ≥ FrontWidth is fully behind the
                // front and transparent. Example: with wrote = 100, column 0 gets 0 and column 99
                // gets 253.
                row[static_cast<size_t>(x) * 4 + 3] = d >= FrontWidth ? 0 : alphas[d];
            }
        }
        texture->UnlockRect();
    }
    // The last column is transparent once the front is a full width past it.
    return wrote >= width + FrontWidth - 1;
}

} // namespace Effects
