/*
 * Flashes a white silhouette of the first character on the layer the position names. Initialize
 * builds the silhouette by tiling a white picture inside the character's opaque pixels, reads the
 * peak from the argument and sets up the rising curve. Update raises the alpha along that curve to
 * the peak, then sets up the curve again and lowers the alpha back to 0, which marks the effect
 * finished. When no character or silhouette exists the timing still runs.
 */
#include "effects/catalogue/CharacterFlashEffect.h"

#include <algorithm>
#include <string>
#include <vector>

#include "effects/EffectArgument.h"
#include "effects/EffectBoards.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/Character.h"
#include "objects/LockedSurface.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerCharacterFlash(CharacterFlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, CharacterFlashEffect>);

// Looks only in the current scene's object manager. A layer outside 0..NoLayer-1 gives null, and
// otherwise the first Character in GetLayerObjects order is returned.
Objects::Character* FirstCharacter(int layer)
{
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    Scenes::Scene* scene = scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
    if (scene == nullptr || layer < 0 || layer >= Objects::ObjectManager::NoLayer)
        return nullptr;
    std::vector<Objects::Object*> objects;
    scene->GetObjectManager().GetLayerObjects(layer, objects);
    for (Objects::Object* object : objects)
        if (auto* character = dynamic_cast<Objects::Character*>(object))
            return character;
    return nullptr;
}

} // namespace

// For example, "128" gives 128, while "300" or a non-number gives -1.
int32_t CharacterFlashEffect::ReadPeak(const std::string& argument)
{
    if (!HasLeadingNumber(argument))
        return -1;
    const int value = Utility::ReadInt(argument);
    return value >= 0 && value <= 255 ? value : -1;
}

void CharacterFlashEffect::Initialize()
{
    if (Objects::Character* target = FirstCharacter(Objects::ObjectManager::LayerIndex(GetPosition())))
        BuildSilhouette(*target);
    const std::string& argument = GetArgument();
    if (!argument.empty()) {
        const int32_t read = ReadPeak(argument);
        // An invalid argument keeps the current peak and is reported.
        if (read >= 0)
            peak = read;
        else
            ReportBadArgument("明るさは0～255の間で指定してください。(" + argument + ")");
    }
    curve.Setup(2, static_cast<float>(peak), RiseSteps);
    phase = 1;
}

void CharacterFlashEffect::BuildSilhouette(Objects::Character& target)
{
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (boards == nullptr)
        return;
    // A character set in this frame has not been drawn, so not composed.
    target.ComposePending();
    const int w = target.GetWidth();
    const int h = target.GetHeight();
    const Drawing::TextureBoard* picture = target.GetPictureBoard();
    if (w <= 0 || h <= 0 || picture == nullptr || picture->texture == nullptr)
        return;
    Drawing::OwnedBoard white(PictureBoard("Effect/キャラ光る/white.png"));
    if (!white || white->texture == nullptr)
        return;
    // The silhouette has a texture of its own: white.png is shared by file
    // name, and cutting the mask into it would cut every other board of it.
    board.Reset(boards->CreateBoard(w, h, 1));
    // A board without a texture is dropped, so no later step writes into it.
    if (!board || board->texture == nullptr) {
        board.Reset();
        return;
    }
    {
        const Objects::LockedSurface source(white->texture->GetDeviceTexture(), true);
        const Objects::LockedSurface shape(picture->texture->GetDeviceTexture(), true);
        const Objects::LockedSurface target(board->texture->GetDeviceTexture());
        if (!source.IsLocked() || !shape.IsLocked() || !target.IsLocked()) {
            board.Reset();
            return;
        }
        const Objects::PixelSurface& in = source.Surface();
        const Objects::PixelSurface& mask = shape.Surface();
        const Objects::PixelSurface& out = target.Surface();
        // The tile size is limited to both the locked surface and the white board, so tiling reads
        // only the picture's own area.
        const int ww = std::min(in.width, white.GetWidth());
        const int wh = std::min(in.height, white.GetHeight());
        if (ww <= 0 || wh <= 0) {
            board.Reset();
            return;
        }
        // Only inside each texture: white.png repeats, and where the
        // character's picture is transparent or does not reach, so is the
        // silhouette.
        const int rows = std::min(h, out.height);
        const int columns = std::min(w, out.width);
        for (int r = 0; r < rows; ++r) {
            // Rows tile the white picture: with wh 64, row 70 reads white row 6.
            const uint32_t* whiteRow = in.Row(r % wh);
            const uint32_t* maskRow = r < mask.height ? mask.Row(r) : nullptr;
            uint32_t* row = out.Row(r);
            for (int c = 0; c < columns; ++c) {
                uint32_t pixel = whiteRow[c % ww];
                // The colour is kept and the top byte cleared wherever the mask's top byte is 0 or
                // the mask does not reach. For example, an opaque white pixel over a transparent
                // mask pixel becomes 0x00FFFFFF.
                if (maskRow == nullptr || c >= mask.width || (maskRow[c] >> 24) == 0)
                    pixel &= 0x00FFFFFFu;
                row[c] = pixel;
            }
        }
    }
    board->SetSourcePosition(0, 0);
    // Placed at the character's position plus its offset, so it lies over the picture it was cut
    // from.
    board->x = static_cast<int32_t>(target.x) + static_cast<int32_t>(target.offsetX);
    board->y = static_cast<int32_t>(target.y) + static_cast<int32_t>(target.offsetY);
    // Starts hidden; Update raises it from 0.
    board.SetAlpha(0);
}

void CharacterFlashEffect::Finalize()
{
    board.Reset();
    Effect::Finalize();
}

void CharacterFlashEffect::Update()
{
    // The timing runs with or without a silhouette, so a flash with nothing
    // to show still ends when it would have.
    if (finished != 0)
        return;
    ++step;
    const int32_t v = static_cast<int32_t>(curve.GetValue(step));
    if (phase == 1) {
        // While the curve is below the peak its value is shown. When it reaches the peak, the
        // curve is set up for FallSteps, the step returns to 0 and the alpha holds at the peak for
        // that update.
        if (v < peak) {
            alpha = v;
        } else {
            curve.Setup(1, static_cast<float>(peak), FallSteps);
            step = 0;
            phase = 2;
            alpha = peak;
        }
    } else {
        // The fall mirrors the curve: with a peak of 200 and v at 150 the alpha is 50, and it ends
        // once v reaches the peak.
        const int32_t a = peak - v;
        if (a > 0) {
            alpha = a;
        } else {
            alpha = 0;
            finished = 1;
        }
    }
    board.SetAlpha(alpha);
}

} // namespace Effects
