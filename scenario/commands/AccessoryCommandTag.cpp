/*
 * Registers the "accessory" tag. When run on a scenario scene whose conductor passes
 * BuildsInThisMode, it checks that "object" and a known "position" layer are given, then passes
 * the object name, layer, optional x/y, movement and jump target to LoadAccessory. A missing or
 * unknown value is logged and the tag is skipped; every path returns 1.
 */
#include "debug/DebugManager.h"
#include "objects/ObjectManager.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/AccessoryCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "util/StringUtility.h"

namespace Scenario {
namespace {

const CommandRegistrar<AccessoryCommand> s_registerAccessoryCommandTag("accessory");

} // namespace

ScenarioStateId AccessoryCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    // A scene that is not a scenario scene, or a mode BuildsInThisMode refuses, skips the tag
    // silently; the attributes are not checked.
    if (owner == nullptr || !BuildsInThisMode(owner->GetConductor()))
        return 1;
    const std::string& object = element.GetAttribute("object");
    if (object.empty()) {
        Debug::DebugManager::Log("<accessory>：objectの指定が必要です。");
        return 1;
    }
    const std::string& position = element.GetAttribute("position");
    if (position.empty()) {
        Debug::DebugManager::Log("<accessory>：positionの指定が必要です。");
        return 1;
    }
    const std::string& xText = element.GetAttribute("x");
    const std::string& yText = element.GetAttribute("y");
    const float moveX = Utility::ReadFloat(element.GetAttribute("movex"));
    const float moveY = Utility::ReadFloat(element.GetAttribute("movey"));
    // The position name is turned into a layer index; a name that maps to NoLayer is logged with
    // the name given and nothing is loaded.
    const int layer = Objects::ObjectManager::LayerIndex(position);
    if (layer == Objects::ObjectManager::NoLayer) {
        Debug::DebugManager::LogF("<accessory>：不明なレイヤーです。(%s)", position.c_str());
        return 1;
    }
    // Each coordinate goes with a flag saying whether it was given, because the value read from an
    // absent "x" or "y" cannot show that by itself.
    LoadAccessory(*this, &scene.GetObjectManager(), owner->GetConductor().playMode, object, layer, !xText.empty(),
                  Utility::ReadInt(xText), !yText.empty(), Utility::ReadInt(yText), moveX, moveY,
                  element.GetAttribute("jumpfile"), element.GetAttribute("jumpblock"));
    return 1;
}

} // namespace Scenario
