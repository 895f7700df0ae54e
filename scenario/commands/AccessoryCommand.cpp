/*
 * Builds accessories from their object files, and saves and restores them with their animations.
 * LoadAccessory loads and type-checks the object, places it and adds it to a layer, fading in.
 * Serialize writes an objectdata row first and uses its row id to key the accessorydata and
 * animationdata rows. Deserialize reads the accessorydata row of a saved object row, reloads the
 * accessory through a temporary command, then lays the saved alpha, colours and animation rows
 * over it.
 */
#include "scenario/commands/AccessoryCommand.h"

#include <algorithm>
#include <cmath>

#include "controls/Accessory.h"
#include "data/SQLiteConnection.h"
#include "debug/DebugManager.h"
#include "objects/Animation.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "scenario/commands/LoaderSupport.h"
#include "scenario/commands/SetCommand.h"

namespace Scenario {
namespace {

// Alpha steps of an accessory coming in: 16 frames in normal play, at once
// while skipping.
constexpr int kFadeInStep = 16;
constexpr int kAtOnceStep = 255;

// A saved drift that is no number would carry the accessory off to nowhere.
float FiniteOrZero(double value) { return std::isfinite(value) ? static_cast<float>(value) : 0.0f; }

} // namespace

// The loader's file is closed when the command is destroyed.
AccessoryCommand::~AccessoryCommand() { m_loader.File().Close(); }

void AnimationRow::ApplyTo(Objects::Animation& animation) const
{
    animation.mode = play;
    // Any saved value other than 1 counts as hidden.
    animation.visible = visible == 1 ? 1 : 0;
    colors.ApplyTo(animation);
    animation.frameChanged = 1;
}

Controls::Accessory* AccessoryCommand::LoadAccessory(AccessoryCommand& command, Objects::ObjectManager* manager,
                                                     int playMode, const std::string& name, int layer, bool xGiven,
                                                     int x, bool yGiven, int y, float moveX, float moveY,
                                                     const std::string& jumpFile, const std::string& jumpBlock)
{
    // A null manager is replaced by the current one; with none at all, the result is null.
    manager = ManagerOrCurrent(manager);
    if (manager == nullptr)
        return nullptr;
    std::string relative;
    // A name that ResourceName rejects gives null.
    if (!ResourceName(name, "<accessory>", relative))
        return nullptr;
    const std::string path = Objects::ObjectFolder() + "Accessory/" + relative + ".qvobj";
    Objects::Object* loaded = command.m_loader.Load(path);
    if (loaded == nullptr) {
        Debug::DebugManager::LogF("<accessory>：読み込みに失敗しました(%s)", path.c_str());
        return nullptr;
    }
    // The file may hold any object; only an Accessory is kept, and anything else is finalised and
    // deleted here.
    auto* accessory = dynamic_cast<Controls::Accessory*>(loaded);
    if (accessory == nullptr) {
        Debug::DebugManager::LogF("<accessory>：アクセサリーではないオブジェクトが指定されています。(%s)", name.c_str());
        loaded->Finalize();
        delete loaded;
        return nullptr;
    }
    const Objects::LayerPosition position = Objects::ObjectManager::GetLayerPosition(layer);
    accessory->x = static_cast<float>(xGiven ? x : position.x);
    accessory->y = static_cast<float>(yGiven ? y : position.y);
    // The start point is the placement; the save writes it back, and Deserialize passes it in as x
    // and y.
    accessory->startX = accessory->x;
    accessory->startY = accessory->y;
    accessory->moveX = moveX;
    accessory->moveY = moveY;
    // SetupMotion is called only once the position, start point and drift are set.
    accessory->SetupMotion();
    accessory->jumpFile = jumpFile;
    accessory->jumpBlock = jumpBlock;
    // Starts transparent; kAtOnceStep makes the fade a single step.
    accessory->alpha = 0;
    accessory->fadeStep = SetCommand::PlacesAtOnce(playMode) ? kAtOnceStep : kFadeInStep;
    accessory->fadeMode = Controls::Accessory::FadeIn;
    manager->Add(accessory, layer);
    return accessory;
}

int64_t AccessoryCommand::InsertAnimationData(const AnimationRow& row, SQLite::Connection& connection)
{
    return InsertPlayStateRow(
        connection, "animationdata", row.playdataId,
        "INSERT INTO animationdata (playdata_id, layer, name, visible, loop, play, objectdata_id, animindex, upper, "
        "colorlefttop, colorleftbottom, colorrighttop, colorrightbottom) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        [&](SQLite::PreparedStatement& insert) {
            // The && chain stops at the first failed bind and reports false.
            return insert.BindInt(1, row.playdataId) && insert.BindInt(2, row.layer) && insert.BindText(3, row.name) &&
                   insert.BindInt(4, row.visible) && insert.BindInt(5, row.loop) && insert.BindInt(6, row.play) &&
                   insert.BindInt64(7, row.objectRowId) && insert.BindInt(8, row.animIndex) &&
                   insert.BindInt(9, row.upper) && row.colors.Bind(insert, 10);
        });
}

bool AccessoryCommand::SerializeAnimations(SQLite::Connection& connection, int id, int layer, int64_t objectRowId,
                                           const std::vector<std::unique_ptr<Objects::Animation>>& animations,
                                           int upper)
{
    // The list index becomes animindex, which Deserialize uses to find the animation again.
    for (size_t index = 0; index < animations.size(); ++index) {
        const Objects::Animation& animation = *animations[index];
        AnimationRow row;
        row.playdataId = id;
        row.layer = layer;
        row.name = animation.name;
        row.animIndex = static_cast<int32_t>(index);
        row.visible = animation.visible;
        row.loop = animation.mode;
        row.play = animation.mode;
        row.objectRowId = objectRowId;
        row.upper = upper;
        row.colors = Scenario::CornerColors(animation);
        // Returns false at the first row that fails.
        if (InsertAnimationData(row, connection) == 0)
            return false;
    }
    return true;
}

bool AccessoryCommand::Serialize(SQLite::Connection& connection, int id, int layer,
                                 const Controls::Accessory& accessory)
{
    if (accessory.fadeMode == Controls::Accessory::FadeOut)
        return true;
    // The object row is written first; its row id keys the accessorydata row and every animation
    // row.
    const int64_t rowId = SetCommand::InsertObjectData(ObjectRow(accessory, id, layer, "accessory"), connection);
    if (rowId == 0)
        return false;
    const int64_t accessoryRow = InsertPlayStateRow(
        connection, "accessorydata", id,
        "INSERT INTO accessorydata (playdata_id, objectdata_id, jumpfile, jumpblock, movex, movey, startx, starty) "
        "VALUES (?,?,?,?,?,?,?,?)",
        [&](SQLite::PreparedStatement& insert) {
            return insert.BindInt(1, id) && insert.BindInt64(2, rowId) && insert.BindText(3, accessory.jumpFile) &&
                   insert.BindText(4, accessory.jumpBlock) && insert.BindDouble(5, accessory.moveX) &&
                   insert.BindDouble(6, accessory.moveY) && insert.BindInt(7, static_cast<int>(accessory.startX)) &&
                   insert.BindInt(8, static_cast<int>(accessory.startY));
        });
    if (accessoryRow == 0)
        return false;
    // An accessory's animations are saved with upper 0.
    return SerializeAnimations(connection, id, layer, rowId, accessory.animations, 0);
}

bool AccessoryCommand::DeserializeAnimations(SQLite::Connection& connection, int id, int64_t objectRowId,
                                             std::vector<AnimationRow>& rows)
{
    auto select = connection.Prepare(
        "SELECT layer, name, visible, loop, play, animindex, upper, colorlefttop, colorleftbottom, colorrighttop, "
        "colorrightbottom FROM animationdata WHERE playdata_id = ? AND objectdata_id = ? ORDER BY rowid");
    // A failed prepare or a failed bind ends with a log entry and no rows.
    if (select == nullptr || !select->BindInt(1, id) || !select->BindInt64(2, objectRowId)) {
        Debug::DebugManager::LogF("animationdata deserialize error(%d)", id);
        return false;
    }
    const size_t before = rows.size();
    while (select->Step()) {
        AnimationRow row;
        row.playdataId = id;
        row.layer = select->GetColumnInt(0);
        row.name = select->GetColumnText(1);
        row.visible = select->GetColumnInt(2);
        row.loop = select->GetColumnInt(3);
        row.play = select->GetColumnInt(4);
        row.animIndex = select->GetColumnInt(5);
        row.upper = select->GetColumnInt(6);
        row.objectRowId = objectRowId;
        row.colors.Read(*select, 7);
        if (row.play < Objects::Animation::Stopped || row.play > Objects::Animation::Finished) {
            Debug::DebugManager::LogF("animationdata deserialize error(%d): play mode %d", id, row.play);
            continue;
        }
        rows.push_back(std::move(row));
    }
    // True only when this call appended a row, even if rows already held entries beforehand.
    return rows.size() > before;
}

void AccessoryCommand::Deserialize(SQLite::Connection& connection, int id, Objects::ObjectManager& objects,
                                   const ObjectRow& row)
{
    auto select = connection.Prepare("SELECT jumpfile, jumpblock, movex, movey, startx, starty FROM accessorydata "
                                     "WHERE playdata_id = ? AND objectdata_id = ?");
    if (select == nullptr || !select->BindInt(1, id) || !select->BindInt64(2, row.rowId)) {
        Debug::DebugManager::LogF("accessory deserialize error(%d)", id);
        return;
    }
    // No accessorydata row for this object row: nothing is restored.
    if (!select->Step())
        return;
    Controls::Accessory* accessory = nullptr;
    {
        // A temporary command lends its loader; its destructor closes the loader's file when the
        // block ends.
        AccessoryCommand command;
        // The scenario was put back into normal play before the load.
        accessory = LoadAccessory(command, &objects, 0, row.name, row.layer, true, select->GetColumnInt(4), true,
                                  select->GetColumnInt(5), FiniteOrZero(select->GetColumnDouble(2)),
                                  FiniteOrZero(select->GetColumnDouble(3)), select->GetColumnText(0),
                                  select->GetColumnText(1));
    }
    // The accessorydata statement is released before the animation query runs on the same
    // connection.
    select.reset();
    if (accessory == nullptr)
        return;
    // The saved alpha, clamped to 0..255, replaces the 0 that LoadAccessory set.
    accessory->alpha = std::clamp(row.alpha, 0, 255);
    row.colors.ApplyTo(*accessory);
    std::vector<AnimationRow> animations;
    // The result is unused: with no rows, the animations stay as loaded.
    DeserializeAnimations(connection, id, row.rowId, animations);
    // Each saved row is matched by animindex; a row whose index the accessory lacks is skipped.
    for (const AnimationRow& saved : animations)
        if (Objects::Animation* animation = accessory->GetAnimation(saved.animIndex))
            saved.ApplyTo(*animation);
}

} // namespace Scenario
