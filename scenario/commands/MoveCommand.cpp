/*
 * Implements the "move", "camera" and "picture" tags, plus a read-ahead that lists a picture's
 * image. Move turns its speed into frames. Layers 0 and 1 are background layers: their backgrounds
 * slide to an x,y point. Characters on any other layer slide to the destination layer's x and a
 * "vertical" y, and are then re-filed on that layer. Camera reaches its camera through a function
 * that SetCameraLocator stores in a file-scope pointer. Picture adds a fading-in event image to a
 * named layer.
 */
#include "scenario/commands/MoveCommand.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "data/FileManager.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/MovableCamera.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/LoaderSupport.h"
#include "scenario/commands/ReadAhead.h"
#include "scenario/commands/SetCommand.h"
#include "util/StringUtility.h"

namespace Scenario {
namespace {

const CommandRegistrar<MoveCommand> s_move("move");
const CommandRegistrar<CameraCommand> s_camera("camera");
const CommandRegistrar<PictureCommand> s_picture("picture");

// The picture a "picture" tag shows is decoded while the page before it plays.
std::vector<std::string> PicturePictures(const Element& element, const ReadAhead&)
{
    // A name that fails normalisation asks for nothing; otherwise it yields the same "Event/" path
    // that PictureCommand loads from.
    std::string relative;
    if (!IO::FileManager::NormalizeResourceName(element.GetAttribute("name"), relative))
        return {};
    return {"Event/" + relative};
}
const ReadAhead::Registrar s_picturePictures("picture", &PicturePictures);

constexpr int kDefaultSpeedMs = 1000;

// Stays null until SetCameraLocator is called; until then, camera still checks its attributes but
// moves nothing.
CameraCommand::CameraLocator g_cameraLocator = nullptr;

// At once covers two cases: a play mode that places at once, or a speed that came to 0 frames.
bool AtOnce(int playMode, int frames) { return SetCommand::PlacesAtOnce(playMode) || frames == 0; }

// The fade-out that ends with a move: never a step of 0, which would leave
// the object leaving for good.
int MoveFadeStep(int frames) { return std::max(255 / std::max(frames, 1), 1); }

// Only 0 to LayerCount - 1 pass, so NoLayer and unknown names are refused.
bool ValidLayer(int layer) { return layer >= 0 && layer < Objects::ObjectManager::LayerCount; }

} // namespace

int MoveCommand::SpeedToFrames(const std::string& speed)
{
    bool read = false;
    const int64_t milliseconds = Utility::ReadInt(speed, &read);
    // At a frame rate of 60: "500" gives 500*60/1000 = 30 frames; "abc" uses 1000 ms and gives 60;
    // "10" gives 600/1000 = 0, so it is at once; "-200" gives -12, which is clamped to 0.
    const int64_t frames = (read ? milliseconds : kDefaultSpeedMs) * GameFrameRate() / 1000;
    return static_cast<int>(std::clamp<int64_t>(frames, 0, INT_MAX));
}

int MoveCommand::CurveMode(const std::string& curve)
{
    if (curve == "acc")
        return 1;
    if (curve == "dec")
        return 2;
    return 0;
}

bool MoveCommand::ParseDestinationPoint(const std::string& destination, int& x, int& y)
{
    std::vector<std::string> tokens;
    Utility::SplitString(tokens, destination, ", \t");
    // For example, "640,360" gives x 640, y 360, while "640" alone is one token and is refused.
    if (tokens.size() != 2) {
        x = 0;
        y = 0;
        Debug::DebugManager::LogF("<move>：移動先の指定が不正です。(destination:%s)", destination.c_str());
        return false;
    }
    // Each token goes through ReadInt as it stands; whether it read a number is not checked.
    x = Utility::ReadInt(tokens[0]);
    y = Utility::ReadInt(tokens[1]);
    return true;
}

ScenarioStateId MoveCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    if (owner == nullptr || !BuildsInThisMode(owner->GetConductor()))
        return 1;
    const std::string& source = element.GetAttribute("source");
    const std::string& destination = element.GetAttribute("destination");
    if (source.empty() || destination.empty()) {
        Debug::DebugManager::Log("<move>：sourceとdestinationの指定が必要です。");
        return 1;
    }
    const int frames = SpeedToFrames(element.GetAttribute("speed"));
    const bool transparent = element.GetAttribute("transparent") == "on";
    const int curve = CurveMode(element.GetAttribute("fcurve"));
    const int sourceLayer = Objects::ObjectManager::LayerIndex(source);
    // Only the source is checked here. For background layers the destination is read as a point;
    // for other layers it is read as a layer name.
    if (sourceLayer == Objects::ObjectManager::NoLayer) {
        Debug::DebugManager::LogF("<move>：不明なレイヤーです。(src:%s)", source.c_str());
        return 1;
    }
    const int destinationLayer = Objects::ObjectManager::LayerIndex(destination);
    const int playMode = owner->GetConductor().playMode;
    if (sourceLayer == 0 || sourceLayer == 1) {
        int x = 0;
        int y = 0;
        // The result is ignored: a malformed point is logged and the backgrounds move to (0, 0).
        ParseDestinationPoint(destination, x, y);
        MoveBackgrounds(sourceLayer, x, y, playMode, frames, transparent, curve);
    } else {
        const int targetY = Utility::ReadInt(element.GetAttribute("vertical"));
        // An unknown destination layer gives x 0, and the characters then stay on their source
        // layer.
        const int targetX =
            ValidLayer(destinationLayer) ? Objects::ObjectManager::GetLayerPosition(destinationLayer).x : 0;
        MoveCharacters(sourceLayer, destinationLayer, targetX, playMode, frames, transparent, curve, targetY);
    }
    return 1;
}

void MoveCommand::MoveBackgrounds(int sourceLayer, int x, int y, int playMode, int frames, bool transparent,
                                  int curve)
{
    // Objects are taken from the current scene's manager, not from the owner passed in.
    Objects::ObjectManager* manager = ManagerOrCurrent(nullptr);
    if (manager == nullptr)
        return;
    std::vector<Objects::Object*> objects;
    manager->GetLayerObjects(sourceLayer, objects);
    for (Objects::Object* object : objects) {
        auto* background = dynamic_cast<Objects::Background*>(object);
        if (background == nullptr)
            continue;
        // Read before any change, so a background that is already fading out does not have its
        // fade restarted.
        const bool leaving = background->fadeState == Objects::Background::FadeOut;
        if (AtOnce(playMode, frames)) {
            // Jumping to the point: position is set directly, MoveTo gets -1 frames, and
            // moveStepsLeft is set to -1.
            background->x = static_cast<float>(x);
            background->y = static_cast<float>(y);
            background->MoveTo(x, y, curve, -1);
            background->moveStepsLeft = -1;
            if (transparent && !leaving) {
                background->alpha = 0;
                background->fadeStep = 0;
                background->fadeState = Objects::Background::FadeOut;
                // Update runs inside this command, so the new fade-out state is applied before
                // deletions are processed.
                background->Update();
            }
        } else {
            if (transparent && !leaving) {
                background->fadeState = Objects::Background::FadeOut;
                // The fade spreads 255 over the move: 30 frames gives 8 a frame, and 300 frames
                // gives 0, which becomes 1.
                background->fadeStep = MoveFadeStep(frames);
            }
            background->MoveTo(x, y, curve, frames);
        }
    }
    // Deletions are processed once the loop is over, not while the collected pointers are still
    // being walked.
    manager->ProcessDeletions();
}

void MoveCommand::MoveCharacters(int sourceLayer, int destinationLayer, int targetX, int playMode, int frames,
                                 bool transparent, int curve, int targetY)
{
    Objects::ObjectManager* manager = ManagerOrCurrent(nullptr);
    if (manager == nullptr)
        return;
    std::vector<Objects::Object*> objects;
    manager->GetLayerObjects(sourceLayer, objects);
    // Only characters that still take part in the move are collected; a transparent at-once exit
    // skips this list.
    std::vector<Objects::Object*> handed;
    for (Objects::Object* object : objects) {
        auto* character = dynamic_cast<Objects::Character*>(object);
        if (character == nullptr)
            continue;
        if (AtOnce(playMode, frames)) {
            character->x = static_cast<float>(targetX);
            character->y = static_cast<float>(targetY);
            if (transparent) {
                // Exit passes over one already leaving.
                character->Exit(0, 0);
                continue;
            }
            character->MoveTo(curve, targetX, targetY, 0);
        } else {
            if (transparent)
                character->Exit(1, MoveFadeStep(frames));
            character->MoveTo(curve, targetX, targetY, frames);
        }
        handed.push_back(character);
    }
    manager->ProcessDeletions();
    // Characters that moved toward an invalid destination layer stay on the source layer.
    if (!ValidLayer(destinationLayer))
        return;
    // Only pointers of characters still on the source layer are followed:
    // the deletions above may have taken some.
    std::vector<Objects::Object*> remaining;
    manager->GetLayerObjects(sourceLayer, remaining);
    for (Objects::Object* object : handed) {
        if (std::find(remaining.begin(), remaining.end(), object) == remaining.end())
            continue;
        // The character is taken off the source layer and added to the destination, keeping the x
        // and y it was given above.
        manager->Remove(object, sourceLayer);
        manager->Add(object, destinationLayer);
    }
}

void CameraCommand::SetCameraLocator(CameraLocator locator) { g_cameraLocator = locator; }

ScenarioStateId CameraCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    // The camera is ignored in jump mode and while selectItemFlag is set.
    if (owner == nullptr || owner->GetConductor().playMode == PlayJump || owner->GetConductor().selectItemFlag != 0)
        return 1;
    const std::string& action = element.GetAttribute("action");
    if (action.empty()) {
        Debug::DebugManager::Log("<camera>：actionの指定が必要です。");
        return 1;
    }
    const int x = Utility::ReadInt(element.GetAttribute("x"));
    const int y = Utility::ReadInt(element.GetAttribute("y"));
    const float scale = Utility::ReadFloat(element.GetAttribute("scale"));
    const std::string& speedText = element.GetAttribute("speed");
    // Only "reset" may leave speed out.
    if (action != "reset" && speedText.empty()) {
        Debug::DebugManager::Log("<camera>：speedの指定が必要です。");
        return 1;
    }
    const int speed = Utility::ReadInt(speedText);
    // The locator is asked again for each camera element, with the scene passed in.
    Drawing::MovableCamera* camera = g_cameraLocator != nullptr ? g_cameraLocator(scene) : nullptr;
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    const int halfWidth = graphics != nullptr ? graphics->GetGameWidth() / 2 : 0;
    const int halfHeight = graphics != nullptr ? graphics->GetGameHeight() / 2 : 0;
    if (action == "move") {
        // The point is shifted by half the game size so it lands in the middle: on 1280x720, x 640
        // and y 360 move the camera to (0, 0).
        if (camera != nullptr)
            camera->MoveTo(x - halfWidth, y - halfHeight, speed);
    } else if (action == "zoom") {
        if (camera != nullptr)
            camera->ZoomTo(speed, scale);
    } else if (action == "reset") {
        if (camera != nullptr)
            camera->ResetTo(speed);
    } else {
        // An unknown action is logged, and 1 is still answered.
        Debug::DebugManager::LogF("<action>：不明なactionです。(%s)", action.c_str());
    }
    return 1;
}

ScenarioStateId PictureCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    if (AsScenarioScene(scene) == nullptr)
        return 1;
    // The attributes are checked in this order, and only the first missing one is logged.
    static const char* const kRequired[][2] = {{"name", "<picture>：nameの指定が必要です。"},
                                               {"x", "<picture>：xの指定が必要です。"},
                                               {"y", "<picture>：yの指定が必要です。"},
                                               {"position", "<picture>：positionの指定が必要です。"}};
    for (const auto& [attribute, message] : kRequired) {
        if (element.GetAttribute(attribute).empty()) {
            Debug::DebugManager::Log(message);
            return 1;
        }
    }
    const std::string& name = element.GetAttribute("name");
    const int layer = Objects::ObjectManager::LayerIndex(element.GetAttribute("position"));
    std::string relative;
    // ResourceName logs a refused name; an invalid layer returns without a message.
    if (!ValidLayer(layer) || !ResourceName(name, "<picture>", relative))
        return 1;
    // The image is created only after every check has passed, so no early return leaves it
    // unplaced.
    auto* picture = new Objects::EventImage;
    picture->SetImage(Objects::TextureFolder() + "Event/" + relative);
    picture->x = static_cast<float>(Utility::ReadInt(element.GetAttribute("x")));
    picture->y = static_cast<float>(Utility::ReadInt(element.GetAttribute("y")));
    picture->name = name;
    picture->fadeState = Objects::EventImage::FadeIn;
    // The picture goes to the manager of the given scene, not through ManagerOrCurrent.
    scene.GetObjectManager().Add(picture, layer);
    return 1;
}

} // namespace Scenario
