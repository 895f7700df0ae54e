#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/ObjectLoader.h"
#include "scenario/commands/SetCommand.h"

namespace SQLite { class Connection; }
namespace Objects {
class Animation;
class ObjectManager;
} // namespace Objects
namespace Controls { class Accessory; }

namespace Scenario {

// One "animationdata" row: a frame animation of a saved character or
// accessory.
struct AnimationRow {
    int32_t playdataId = 0;
    int32_t layer = 0;
    std::string name;
    int32_t animIndex = 0;
    int32_t visible = 0;
    int32_t loop = 0;
    int32_t play = 0;
    int64_t objectRowId = 0;
    // 1 for a character's front animations, 0 for its back ones and for an
    // accessory's.
    int32_t upper = 0;
    CornerColors colors;

    // The saved play mode, visible flag and corner colours back on the
    // animation.
    void ApplyTo(Objects::Animation& animation) const;
};

// "accessory": an animated picture on any layer, drifting and wrapping
// round the screen when the tag gives it a motion; with its loader, and the
// accessory and animation rows of a save.
class AccessoryCommand : public ScriptCommand {
public:
    AccessoryCommand() = default;
    ~AccessoryCommand() override;

    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;
    AccessoryCommand(const AccessoryCommand&) = delete;
    AccessoryCommand& operator=(const AccessoryCommand&) = delete;

    Objects::ObjectLoader& GetObjectLoader() { return m_loader; }

    // An accessory from "Accessory/<name>.qvobj" of the object folder, at the
    // layer's default position with each given axis replaced, drifting by
    // (movex, movey) from there and carrying its jump target; it fades in
    // (at once while skipping). A null manager stands for the current
    // scene's. Null, logged, when the file cannot be read or holds no
    // accessory.
    static Controls::Accessory* LoadAccessory(AccessoryCommand& command, Objects::ObjectManager* manager,
                                              int playMode, const std::string& name, int layer, bool xGiven, int x,
                                              bool yGiven, int y, float moveX, float moveY,
                                              const std::string& jumpFile, const std::string& jumpBlock);

    // The object, accessory and animation rows of one accessory; an accessory
    // fading out is passed over. False, logged, when a row failed.
    static bool Serialize(SQLite::Connection& connection, int id, int layer, const Controls::Accessory& accessory);
    // The animation rows of one list, each with its index in the list.
    static bool SerializeAnimations(SQLite::Connection& connection, int id, int layer, int64_t objectRowId,
                                    const std::vector<std::unique_ptr<Objects::Animation>>& animations, int upper);
    // One row; its new id, or 0, logged, when it could not be written.
    static int64_t InsertAnimationData(const AnimationRow& row, SQLite::Connection& connection);

    // Appends the animation rows of one object row; true when there were any.
    // A row whose play mode is none of the four is logged and left out.
    static bool DeserializeAnimations(SQLite::Connection& connection, int id, int64_t objectRowId,
                                      std::vector<AnimationRow>& rows);
    // The accessory back at its start point with its motion and jump target,
    // then the row's alpha, colours and animations.
    static void Deserialize(SQLite::Connection& connection, int id, Objects::ObjectManager& objects,
                            const ObjectRow& row);

private:
    Objects::ObjectLoader m_loader;
};

} // namespace Scenario
