/*
 * Builds the swaying aura from two pictures. Initialize loads both, cuts each into RowHeight-tall
 * strips placed at LeftX or RightX, and gives row k a starting phase of -k. Wave runs on every
 * Update: it advances every phase and shifts each started row sideways by Shift of its phase, so
 * the sway runs one row further down each update. Draw paints the left strips, then the right
 * ones. Finalize drops the strips before the pictures whose device textures they were cut from.
 */
#include "effects/catalogue/YoukiEffect.h"

#include <cmath>
#include <string>

#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerYouki(YoukiEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, YoukiEffect>);

// A strip showing row band `row` of a picture, at (x, row × 5).
Drawing::TextureBoard* Strip(Drawing::TextureBoardManager& boards, const Drawing::OwnedBoard& picture, int row,
                             int32_t x)
{
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    // The strip is a w-wide, RowHeight-tall window onto the whole w×h device texture of the
    // picture; the source position then picks its row band.
    Drawing::TextureBoard* strip = boards.CreateBoardFromD3DTexture(w, YoukiEffect::RowHeight, w, h,
                                                                    picture->texture->GetDeviceTexture());
    if (strip == nullptr)
        return nullptr;
    if (strip->quad)
        strip->quad->alpha = 255;
    strip->x = x;
    strip->y = row * YoukiEffect::RowHeight;
    strip->SetSourcePosition(0, row * YoukiEffect::RowHeight);
    return strip;
}

} // namespace

int32_t YoukiEffect::Shift(int64_t phase)
{
    // Example: phase 15 gives sin(0.5) ≈ 0.479, so a shift of 4; phase 47 gives 9.99998, truncated
    // to 9. Negative phases truncate toward zero, so the range is -10 to 10.
    const float sine = std::sin(static_cast<float>(phase) / 30.0f);
    return static_cast<int32_t>(10.0f * sine);
}

void YoukiEffect::Initialize()
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // Without a scene or a board manager the lists stay empty, and IsFinished reports the effect
    // finished at once.
    if (GetOwningScene() == nullptr || boards == nullptr)
        return;
    const std::string folder = Objects::TextureFolder() + "Effect/妖気/";
    pictureA.Reset(boards->CreateBoardFromImage(folder + "youki01.png"));
    pictureB.Reset(boards->CreateBoardFromImage(folder + "youki02.png"));
    if (!pictureA || pictureA->texture == nullptr)
        return;
    // A height that is not a multiple of RowHeight loses its last partial band: a height of 482
    // gives 96 rows.
    const int rows = pictureA.GetHeight() / RowHeight;
    const bool withB = pictureB && pictureB->texture != nullptr;
    for (int k = 0; k < rows; ++k) {
        // Index k of left, phases and right all name row k. Right only grows while its row fits,
        // and once a row fails every later row fails too, so right stays a prefix.
        left.emplace_back(Strip(*boards, pictureA, k, LeftX));
        // The second picture's strips map its own rows: only those inside it.
        if (withB && (k + 1) * RowHeight <= pictureB.GetHeight())
            right.emplace_back(Strip(*boards, pictureB, k, RightX));
        // Row k starts to move k updates after row 0.
        phases.push_back(-k);
    }
    // Five waves before the first draw: rows 0 to 4 hold phases 5 down to 1, and row 5 reaches
    // phase 0, a shift of 0.
    for (int i = 0; i < 5; ++i)
        Wave();
}

void YoukiEffect::Wave()
{
    for (int64_t& phase : phases)
        ++phase;
    for (size_t k = 0; k < phases.size(); ++k) {
        // A row whose phase is still negative stays at its start x.
        if (phases[k] < 0)
            continue;
        const int32_t d = Shift(phases[k]);
        if (k < left.size() && left[k])
            left[k]->x = LeftX + d;
        if (k < right.size() && right[k])
            right[k]->x = RightX + d;
    }
}

void YoukiEffect::Draw()
{
    for (const Drawing::OwnedBoard& strip : left)
        strip.Draw();
    for (const Drawing::OwnedBoard& strip : right)
        strip.Draw();
}

void YoukiEffect::Finalize()
{
    left.clear();
    right.clear();
    phases.clear();
    pictureA.Reset();
    pictureB.Reset();
    Effect::Finalize();
}

} // namespace Effects
