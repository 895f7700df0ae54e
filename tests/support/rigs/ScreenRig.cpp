/*
 * Gives screen tests three readings of the running engine. It names the current scene by type,
 * answers an open dialog by name and then runs one frame, and finds the texture pixel that a
 * picture child of a layout shows at its top-left corner.
 */
#include "tests/support/rigs/ScreenRig.h"

#include <cmath>

#include "graphics/Texture.h"
#include "graphics/TextureBoard.h"
#include "graphics/Vertex.h"
#include "objects/BoardObject.h"
#include "objects/Dialog.h"

#include "scenario/ScenarioScene.h"
#include "screens/ConfigScene.h"
#include "screens/FictionScene.h"
#include "screens/LogoScene.h"
#include "screens/MovieScene.h"
#include "screens/NameEntryScene.h"
#include "screens/SaveLoadScene.h"
#include "screens/SpecialInformationScene.h"
#include "screens/SpecialMenuScene.h"
#include "screens/TitleScene.h"

namespace Testing {

// The first type that matches wins, so a scene deriving from two of these gets the earlier name;
// no scene gives "none" and an unlisted one "other".
std::string ScreenRig::CurrentName() const
{
    const Scenes::Scene* scene = Current();
    if (scene == nullptr)
        return "none";
    if (dynamic_cast<const Scenes::LogoScene*>(scene))
        return "logo";
    if (dynamic_cast<const Scenes::FictionScene*>(scene))
        return "notice";
    if (dynamic_cast<const Scenes::MovieScene*>(scene))
        return "movie";
    if (dynamic_cast<const Scenes::TitleScene*>(scene))
        return "title";
    if (dynamic_cast<const Scenes::NameEntryScene*>(scene))
        return "name entry";
    if (dynamic_cast<const Scenes::ConfigScene*>(scene))
        return "config";
    // A nonzero mode is reported as the load screen, zero as save.
    if (const auto* screen = dynamic_cast<const Scenes::SaveLoadScene*>(scene))
        return screen->GetMode() != 0 ? "load" : "save";
    if (dynamic_cast<const Scenes::SpecialMenuScene*>(scene))
        return "extras menu";
    if (dynamic_cast<const Scenes::SpecialInformationScene*>(scene))
        return "information";
    if (dynamic_cast<const Scenes::ScenarioScene*>(scene))
        return "scenario";
    return "other";
}

bool ScreenRig::AnswerDialog(const std::string& dialog, int result)
{
    // A missing dialog or one of another name is left untouched and answered false.
    Objects::Dialog* open = Manager().GetDialog();
    if (open == nullptr || open->GetDialogName() != dialog)
        return false;
    open->SetResult(result);
    // The frame lets the scene act on the result set just before.
    Frame();
    return true;
}

// Returns {-1, -1} when the child is missing, is not a board object, or its board lacks a texture
// or quad.
Utility::Point ScreenRig::SourceOf(Objects::LayoutObject& layout, const std::string& child)
{
    auto* picture = dynamic_cast<Objects::BoardObject*>(layout.FindChild(child));
    if (picture == nullptr || picture->GetBoard() == nullptr || picture->GetBoard()->texture == nullptr ||
        picture->GetBoard()->quad == nullptr)
        return {-1, -1};
    const Drawing::TextureBoard& board = *picture->GetBoard();
    // The top-left vertex's UV times the texture's size, rounded, gives the pixel: u 0.25 on a
    // 512-wide texture gives x 128.
    const Platform::RasterVertex& corner = board.quad->GetVertices()[Drawing::Vertex::TopLeft];
    return {static_cast<int32_t>(std::lround(corner.u * board.texture->GetWidth())),
            static_cast<int32_t>(std::lround(corner.v * board.texture->GetHeight()))};
}

} // namespace Testing
