/*
 * Implements the "cheekchange", "objectcolor" and "animation" tags. Each one first passes the Acts
 * gate, then looks up its "object" by name on the current scene. A missing attribute, an unknown
 * object or an object of the wrong type is logged, and the tag is skipped. Cheek changes apply
 * only to characters. Colours and alpha apply to any object, through SetCommand's parsing and
 * alpha helpers. Animations are looked up first among a character's lists, then on an accessory.
 * Every path returns 1.
 */
#include "scenario/commands/CharacterCommands.h"

#include <memory>
#include <vector>

#include "controls/Accessory.h"
#include "debug/DebugManager.h"
#include "objects/Animation.h"
#include "objects/Character.h"
#include "objects/ObjectManager.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/LoaderSupport.h"
#include "scenario/commands/SetCommand.h"

namespace Scenario {
namespace {

const CommandRegistrar<CheekChangeCommand> s_cheek("cheekchange");
const CommandRegistrar<ObjectColorCommand> s_color("objectcolor");
const CommandRegistrar<AnimationCommand> s_animation("animation");

// This is the gate shared by the three tags: only a scenario scene whose conductor passes
// BuildsInThisMode acts.
bool Acts(Scenes::Scene& scene)
{
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    return owner != nullptr && BuildsInThisMode(owner->GetConductor());
}

using AnimationList = std::vector<std::unique_ptr<Objects::Animation>>;

// Returns the first animation in list order whose name matches. An empty list, or no match, gives
// null.
Objects::Animation* FindIn(AnimationList& list, const std::string& name)
{
    for (auto& animation : list)
        if (animation->name == name)
            return animation.get();
    return nullptr;
}

} // namespace

// ManagerOrCurrent is given no manager, so its fallback is used. When that is null too, the result
// is null and no lookup happens.
Objects::Object* FindSceneObject(const std::string& name)
{
    Objects::ObjectManager* manager = ManagerOrCurrent(nullptr);
    return manager != nullptr ? manager->Find(name) : nullptr;
}

ScenarioStateId CheekChangeCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    if (!Acts(scene))
        return 1;
    const std::string& name = element.GetAttribute("object");
    if (name.empty()) {
        Debug::DebugManager::Log("<cheekchange>：objectの指定が必要です。");
        return 1;
    }
    const std::string& type = element.GetAttribute("type");
    if (type.empty()) {
        Debug::DebugManager::LogF("<cheekchange>：typeの指定が必要です。(%s)", name.c_str());
        return 1;
    }
    // "on" shows the cheek, while an absent value or "off" hides it. Any other word is logged and
    // leaves the cheek untouched.
    const std::string& visibleText = element.GetAttribute("visible");
    bool visible = false;
    if (visibleText == "on") {
        visible = true;
    } else if (!visibleText.empty() && visibleText != "off") {
        Debug::DebugManager::LogF("<cheekchange>：visibleに不明な値が指定されました。%s)", visibleText.c_str());
        return 1;
    }
    Objects::Object* object = FindSceneObject(name);
    if (object == nullptr) {
        Debug::DebugManager::LogF("<cheekchange>：キャラクターが見つかりません。(%s)", name.c_str());
        return 1;
    }
    auto* character = dynamic_cast<Objects::Character*>(object);
    if (character == nullptr) {
        Debug::DebugManager::LogF("<cheekchange>：キャラクターではありません。(%s)", name.c_str());
        return 1;
    }
    // SetCheek runs only when SetCheekByName succeeds, so an unknown type name changes nothing.
    // The visibility is then applied to the character's cheekIndex.
    if (character->SetCheekByName(type))
        character->SetCheek(character->cheekIndex, visible);
    return 1;
}

ScenarioStateId ObjectColorCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    if (!Acts(scene))
        return 1;
    const std::string& name = element.GetAttribute("object");
    if (name.empty()) {
        Debug::DebugManager::Log("<objectcolor>：オブジェクトの指定が必要です。");
        return 1;
    }
    Objects::Object* object = FindSceneObject(name);
    if (object == nullptr) {
        Debug::DebugManager::LogF("<objectcolor>：オブジェクトがありません。(%s)", name.c_str());
        return 1;
    }
    // Without "color" the corner colours stay as they are and only the alpha is handled. A colour
    // string that fails to parse aborts before the alpha is touched.
    const std::string& colorText = element.GetAttribute("color");
    if (!colorText.empty()) {
        const ScriptColors parsed = SetCommand::ParseCornerColors(colorText);
        if (!parsed.ok) {
            Debug::DebugManager::LogF("<objectcolor>：色指定に誤りがあります。(%s)", colorText.c_str());
            return 1;
        }
        parsed.colors.ApplyTo(*object);
    }
    SetCommand::ApplyAlpha(*object, element.GetAttribute("alpha"));
    return 1;
}

// Searches the back list and then the front list. In the first list that holds the name, it resets
// that list's first entry, the base. The base is stopped; when starting it is also hidden, and
// when stopping it is rewound to frame 0 and shown again. It returns the named animation, or null
// when neither list has it.
Objects::Animation* AnimationCommand::PrepareCharacterAnimation(Objects::Character& character,
                                                                const std::string& name, bool start)
{
    for (AnimationList* list : {&character.backAnimations, &character.frontAnimations}) {
        Objects::Animation* found = FindIn(*list, name);
        if (found == nullptr)
            continue;
        // front() is reached only after FindIn matched, so the list cannot be empty. If the named
        // animation is the base itself, Execute then overwrites the visibility and mode set here.
        Objects::Animation& base = *list->front();
        base.mode = Objects::Animation::Stopped;
        if (start) {
            base.visible = 0;
        } else {
            base.frameIndex = 0;
            base.frameCounter = 0;
            base.frameChanged = 1;
            base.visible = 1;
        }
        return found;
    }
    return nullptr;
}

ScenarioStateId AnimationCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    if (!Acts(scene))
        return 1;
    const std::string& name = element.GetAttribute("object");
    if (name.empty()) {
        Debug::DebugManager::Log("<animation>：objectの指定が必要です。");
        return 1;
    }
    Objects::Object* object = FindSceneObject(name);
    if (object == nullptr) {
        Debug::DebugManager::LogF("<animation>：指定のobjectが存在しません。(%s)", name.c_str());
        return 1;
    }
    const std::string& type = element.GetAttribute("type");
    if (type.empty()) {
        Debug::DebugManager::Log("<animation>：typeの指定が必要です。");
        return 1;
    }
    // Looping needs an explicit "on". Anything but "off", including an absent "state", starts the
    // animation.
    const bool loop = element.GetAttribute("loop") == "on";
    const bool start = element.GetAttribute("state") != "off";
    Objects::Animation* animation = nullptr;
    if (auto* character = dynamic_cast<Objects::Character*>(object))
        animation = PrepareCharacterAnimation(*character, type, start);
    // An object that is not a character, or a character with no animation of that name, is tried
    // as an accessory.
    if (animation == nullptr)
        if (auto* accessory = dynamic_cast<Controls::Accessory*>(object))
            animation = accessory->FindAnimation(type);
    if (animation == nullptr) {
        Debug::DebugManager::LogF("<animation>：指定のアニメーションが存在しません。(%s)", type.c_str());
        return 1;
    }
    // Starting rewinds to frame 0 with frameChanged raised and shows the animation. Stopping only
    // changes the mode, leaving the frame and visibility where they were.
    if (start) {
        animation->frameCounter = 0;
        animation->frameIndex = 0;
        animation->frameChanged = 1;
        animation->visible = 1;
        animation->mode = loop ? Objects::Animation::Looping : Objects::Animation::PlayingOnce;
    } else {
        animation->mode = Objects::Animation::Stopped;
    }
    return 1;
}

} // namespace Scenario
