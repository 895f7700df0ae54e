#pragma once

#include <string>

#include "scenario/ScriptCommand.h"

namespace Drawing { class MovableCamera; }

namespace Scenario {

// "move": slides the backgrounds of a background layer to a point, or the
// characters of a layer to another layer's place (handing them to that
// layer), over "speed" milliseconds on a curve, optionally fading them out
// and removing them on the way.
class MoveCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;

    // trunc(speed x frame rate / 1000) in 64 bits, within the int range; a
    // speed that is no number is 1000 ms; below 0 counts as 0 (at once).
    static int SpeedToFrames(const std::string& speed);
    // "acc" 1 (starts slowly), "dec" 2 (ends slowly), anything else 0.
    static int CurveMode(const std::string& curve);
    // Exactly two numbers separated by commas or blanks; false, logged, and
    // (0, 0) otherwise.
    static bool ParseDestinationPoint(const std::string& destination, int& x, int& y);
    static void MoveBackgrounds(int sourceLayer, int x, int y, int playMode, int frames, bool transparent, int curve);
    static void MoveCharacters(int sourceLayer, int destinationLayer, int targetX, int playMode, int frames,
                               bool transparent, int curve, int targetY);
};

// "camera": pans the scenario scene's camera so that a point comes to the
// middle of the screen, zooms it, or puts it back, over "speed" frames.
class CameraCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;

    // The scene's movable camera; the scenario scene installs the locator.
    using CameraLocator = Drawing::MovableCamera* (*)(Scenes::Scene& scene);
    static void SetCameraLocator(CameraLocator locator);
};

// "picture": an event picture at a point of any layer, fading in, in every
// play mode, beside what the layer already holds.
class PictureCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;
};

} // namespace Scenario
