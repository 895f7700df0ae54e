#pragma once

#include <string>

#include "scenario/ScriptCommand.h"

namespace Objects {
class Animation;
class Character;
class Object;
} // namespace Objects

namespace Scenario {

// The object of that name on the current scene: the lowest layer that holds
// one, the last added within it; null when there is none.
Objects::Object* FindSceneObject(const std::string& name);

// "cheekchange": selects a cheek of a character by name and shows or hides
// it (hidden unless "visible" is "on").
class CheekChangeCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;
};

// "objectcolor": the corner colours and the alpha of any object; a given
// alpha ends a fade-in under way and stays.
class ObjectColorCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;
};

// "animation": starts (looping or once) or stops a named animation of a
// character or an accessory. The first animation of a character's list is
// its base: it gives way while another of the list plays and comes back,
// at its first frame, when that one stops.
class AnimationCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;

    static Objects::Animation* PrepareCharacterAnimation(Objects::Character& character, const std::string& name,
                                                         bool start);
};

} // namespace Scenario
