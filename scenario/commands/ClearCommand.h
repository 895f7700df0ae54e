#pragma once

#include <string>
#include <vector>

#include "scenario/ScriptCommand.h"

namespace Objects { class Object; }
namespace Scenes { class ScenarioScene; }

namespace Scenario {

// "clear": takes off the scene what the other tags put on it: the pictures
// of a layer or of all (fading out over "fadetime" in normal play, at once
// while skipping), accessories, animations, the music, sound effects, the
// message window, effects, the backlog, or everything but the topmost layer,
// the music and the sound effects at once.
class ClearCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;

    // Layers 0..24 for "all", else the one layer named; none, logged, for a
    // name that is no layer.
    static void CollectLayers(const std::string& argument, std::vector<int>& layers);
    static void ClearObjects(const std::string& argument, int frames, int playMode);
    static void FadeOutBackgrounds(int playMode, const std::vector<Objects::Object*>& objects, int frames);
    static void FadeOutCharacters(const std::vector<Objects::Object*>& objects, int playMode, int frames);
    static void FadeOutEventImages(int playMode, const std::vector<Objects::Object*>& objects, int frames);
    static void FadeOutAccessories(const std::string& argument, int frames, int playMode);
    static void StopAnimations(const std::string& argument);
    static void StopObjectAnimations(Objects::Object& object);
    static void ClearBgm(int playMode, int fadeTime);
    static void ClearSe(int playMode, int fadeTime, const std::string& argument);
    static void ClearEffects(const std::string& argument);
    static void ClearEverything(Scenes::ScenarioScene& scene);

    // The per-frame step that fades `alpha` out over `frames`: `fallback` for
    // no frames or for a one-frame fade from full, and never below 1, or
    // the object would never finish leaving.
    static int FadeStep(int alpha, int frames, int fallback);
};

} // namespace Scenario
