// The object and effect rows of a play state: written from the pictures on a
// scenario's layers, and rebuilt through the picture loaders on a load.
#include <algorithm>

#include "data/SQLiteConnection.h"
#include "debug/DebugManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "objects/Background.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/ObjectManager.h"
#include "scenario/commands/AccessoryCommand.h"
#include "scenario/commands/LoaderSupport.h"
#include "scenario/commands/SetCommand.h"
#include "scene/Scene.h"

namespace Scenario {

// Copies the four corner colours of an object, so that ApplyTo on another object later gives it
// the same tint.
CornerColors::CornerColors(const Objects::Object& object)
    : leftTop(object.colorLeftTop), leftBottom(object.colorLeftBottom), rightTop(object.colorRightTop),
      rightBottom(object.colorRightBottom)
{
}

void CornerColors::ApplyTo(Objects::Object& object) const
{
    object.colorLeftTop = leftTop;
    object.colorLeftBottom = leftBottom;
    object.colorRightTop = rightTop;
    object.colorRightBottom = rightBottom;
}

// Binds four parameters in a row, starting at `first`, in the order left-top, left-bottom,
// right-top, right-bottom. This matches the colour columns of the objectdata insert: with `first`
// 13 they fill parameters 13 to 16. It returns false at the first bind that fails.
bool CornerColors::Bind(SQLite::PreparedStatement& statement, int first) const
{
    return statement.BindColor(first, leftTop) && statement.BindColor(first + 1, leftBottom) &&
           statement.BindColor(first + 2, rightTop) && statement.BindColor(first + 3, rightBottom);
}

// Reads in the same order that Bind writes. SelectObjectData passes 12 because colorlefttop is the
// zero-based column 12 of its select.
void CornerColors::Read(const SQLite::PreparedStatement& statement, int first)
{
    leftTop = statement.GetColumnColor(first);
    leftBottom = statement.GetColumnColor(first + 1);
    rightTop = statement.GetColumnColor(first + 2);
    rightBottom = statement.GetColumnColor(first + 3);
}

// Alpha, position and offsets come from EffectManager::PictureAtRest and not from the object's own
// fields. The casts drop any fractional part of the coordinates.
ObjectRow::ObjectRow(const Objects::Object& object, int id, int layer_, const char* type_)
    : playdataId(id), layer(layer_), type(type_), name(object.name), colors(object)
{
    const Effects::PictureRest rest = Effects::EffectManager::PictureAtRest(object);
    alpha = rest.alpha;
    x = static_cast<int32_t>(rest.x);
    y = static_cast<int32_t>(rest.y);
    offsetX = static_cast<int32_t>(rest.offsetX);
    offsetY = static_cast<int32_t>(rest.offsetY);
}

// Writes one objectdata row through InsertPlayStateRow, with the sixteen parameters in the order
// of the column list. Callers treat a returned row id of 0 as failure. SerializeCharacter also
// uses the id as the key its animation rows hang from.
int64_t SetCommand::InsertObjectData(const ObjectRow& row, SQLite::Connection& connection)
{
    return InsertPlayStateRow(
        connection, "objectdata", row.playdataId,
        "INSERT INTO objectdata (playdata_id, layer, type, name, alpha, x, y, faceindex, cheekindex, cheekvisible, "
        "offsetx, offsety, colorlefttop, colorleftbottom, colorrighttop, colorrightbottom) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        [&](SQLite::PreparedStatement& insert) {
            return insert.BindInt(1, row.playdataId) && insert.BindInt(2, row.layer) && insert.BindText(3, row.type) &&
                   insert.BindText(4, row.name) && insert.BindInt(5, row.alpha) && insert.BindInt(6, row.x) &&
                   insert.BindInt(7, row.y) && insert.BindInt(8, row.faceIndex) && insert.BindInt(9, row.cheekIndex) &&
                   insert.BindInt(10, row.cheekVisible) && insert.BindInt(11, row.offsetX) &&
                   insert.BindInt(12, row.offsetY) && row.colors.Bind(insert, 13);
        });
}

bool SetCommand::SerializeCharacter(const Objects::Character& character, SQLite::Connection& connection, int id,
                                    int layer)
{
    // A leaving character is not saved at all, and this counts as success, so the caller's save
    // goes on.
    if (character.state == Objects::Character::Leaving)
        return true;
    ObjectRow row(character, id, layer, "character");
    // A character still fading in is meant to be there in full.
    if (character.state == Objects::Character::FadingIn)
        row.alpha = 255;
    // A move target stays set after the move, so it is where the character
    // stands or is going; an axis never moved keeps the position.
    if (character.targetX != 0)
        row.x = character.targetX;
    if (character.targetY != 0)
        row.y = character.targetY;
    // A character's offsets are always stored as 0; DeserializeCharacter never reads them back.
    row.offsetX = 0;
    row.offsetY = 0;
    row.faceIndex = character.faceIndex;
    row.cheekIndex = character.cheekIndex;
    row.cheekVisible = character.cheeks.cheekVisible;
    // The object row must come first because the animation rows need its id. If the insert returns
    // 0, the && stops before any animation is written. The front list is stored with flag 1 and
    // the back list with 0; DeserializeCharacter reads this flag back as `upper`.
    const int64_t rowId = InsertObjectData(row, connection);
    return rowId != 0 &&
           AccessoryCommand::SerializeAnimations(connection, id, layer, rowId, character.frontAnimations, 1) &&
           AccessoryCommand::SerializeAnimations(connection, id, layer, rowId, character.backAnimations, 0);
}

bool SetCommand::SerializeBackground(const Objects::Background& background, SQLite::Connection& connection, int id,
                                     int layer)
{
    // A background that is fading out is left out in the same way as a leaving character, and also
    // reports success.
    if (background.fadeState == Objects::Background::FadeOut)
        return true;
    ObjectRow row(background, id, layer, "background");
    // In the middle of a move it is saved where the move ends.
    if (background.moveStepsLeft > 0) {
        row.x = static_cast<int32_t>(background.moveTargetX);
        row.y = static_cast<int32_t>(background.moveTargetY);
    }
    return InsertObjectData(row, connection) != 0;
}

bool SetCommand::SerializeEventImage(const Objects::EventImage& image, SQLite::Connection& connection, int id,
                                     int layer)
{
    // An event image that is fading out is skipped. Any other event image is saved as it rests,
    // with nothing adjusted.
    if (image.fadeState == Objects::EventImage::FadeOut)
        return true;
    return InsertObjectData(ObjectRow(image, id, layer, "eventimage"), connection) != 0;
}

// A plain object is written under the type "background", the same type that SerializeBackground
// writes.
bool SetCommand::SerializeObject(const Objects::Object& object, SQLite::Connection& connection, int id, int layer)
{
    return InsertObjectData(ObjectRow(object, id, layer, "background"), connection) != 0;
}

bool SetCommand::SerializeEffect(SQLite::Connection& connection, int id, const Effects::Effect& effect)
{
    // An effect that finished or is on its way out would come back whole on
    // a load, showing what the player saw leaving.
    const Effects::EffectManager* effects = Effects::EffectManager::GetInstance();
    // Returning true on a skip keeps the caller's save going. An effect with no name, a missing
    // manager, or a name that IsSave rejects is also skipped.
    if (effect.name.empty() || effects == nullptr || !effects->IsSave(effect.name) || effect.IsEnding() ||
        effect.IsFinished())
        return true;
    // Position, class name and argument are exactly what DeserializeEffects hands back to
    // CreateEffect on a load.
    return InsertPlayStateRow(connection, "effectdata", id,
                              "INSERT INTO effectdata (playdata_id, position, classname, argument) VALUES (?,?,?,?)",
                              [&](SQLite::PreparedStatement& insert) {
                                  return insert.BindInt(1, id) && insert.BindText(2, effect.GetPosition()) &&
                                         insert.BindText(3, effect.name) && insert.BindText(4, effect.GetArgument());
                              }) != 0;
}

// Appends to `rows` and never clears them. If the prepare or bind fails, it logs and leaves `rows`
// as it was. ORDER BY rowid gives the rows back in the order they were inserted. The select column
// order differs from the insert: id sits at 9, the offsets at 10 and 11, and the colours from 12.
void SetCommand::SelectObjectData(SQLite::Connection& connection, int id, std::vector<ObjectRow>& rows)
{
    auto select = connection.Prepare(
        "SELECT layer, type, name, alpha, x, y, faceindex, cheekindex, cheekvisible, id, offsetx, offsety, "
        "colorlefttop, colorleftbottom, colorrighttop, colorrightbottom FROM objectdata WHERE playdata_id = ? "
        "ORDER BY rowid");
    if (select == nullptr || !select->BindInt(1, id)) {
        Debug::DebugManager::LogF("objectdata deserialize error(%d)", id);
        return;
    }
    while (select->Step()) {
        ObjectRow row;
        row.playdataId = id;
        row.layer = select->GetColumnInt(0);
        row.type = select->GetColumnText(1);
        row.name = select->GetColumnText(2);
        row.alpha = select->GetColumnInt(3);
        row.x = select->GetColumnInt(4);
        row.y = select->GetColumnInt(5);
        row.faceIndex = select->GetColumnInt(6);
        row.cheekIndex = select->GetColumnInt(7);
        row.cheekVisible = select->GetColumnInt(8);
        // This is the objectdata row id. DeserializeCharacter passes it to DeserializeAnimations
        // to find the animations saved under this object.
        row.rowId = select->GetColumnInt64(9);
        row.offsetX = select->GetColumnInt(10);
        row.offsetY = select->GetColumnInt(11);
        row.colors.Read(*select, 12);
        rows.push_back(std::move(row));
    }
}

void SetCommand::DeserializeCharacter(const ObjectRow& row, Objects::ObjectManager& objects,
                                      SQLite::Connection& connection, int id)
{
    // The temporary SetCommand lives only inside the block, for the two loader calls; the
    // character pointer is used after it is gone.
    Objects::Character* character = nullptr;
    {
        SetCommand command;
        // The scenario was put back into normal play before the load, so a
        // face fades in as it would on the page.
        character = IsFaceLayer(row.layer) ? LoadFace(&objects, row.name, command, row.layer, 0)
                                           : LoadCharacter(&objects, row.name, command, row.layer, 0, true);
    }
    // If the loader returns null, the row is dropped and none of its animations are read.
    if (character == nullptr)
        return;
    // Out-of-range saved alpha is clamped, so 300 becomes 255 and -5 becomes 0.
    character->alpha = std::clamp(row.alpha, 0, 255);
    character->x = static_cast<float>(row.x);
    character->y = static_cast<float>(row.y);
    row.colors.ApplyTo(*character);
    character->SetFace(row.faceIndex);
    character->SetCheek(row.cheekIndex, row.cheekVisible != 0);
    // The targets are set to the loaded position so that a later save writes the same place back.
    // A saved x of 0 leaves targetX at 0, so SerializeCharacter falls back on x for that axis.
    character->targetX = row.x;
    character->targetY = row.y;

    std::vector<AnimationRow> animations;
    AccessoryCommand::DeserializeAnimations(connection, id, row.rowId, animations);
    for (const AnimationRow& saved : animations) {
        // The flag written at save time picks the list: 1 means the front animations, anything
        // else the back.
        const auto& list = saved.upper == 1 ? character->frontAnimations : character->backAnimations;
        // An index outside the character's current list is skipped, so the list is never read out
        // of range.
        if (saved.animIndex < 0 || saved.animIndex >= static_cast<int>(list.size()))
            continue;
        Objects::Animation& animation = *list[static_cast<size_t>(saved.animIndex)];
        saved.ApplyTo(animation);
        // A character's animations that were playing start over, a finished
        // once-only one included: it was part of the picture when saved.
        if (saved.play != Objects::Animation::Stopped) {
            animation.frameIndex = 0;
            animation.frameCounter = 0;
            animation.frameChanged = 1;
            animation.visible = 1;
            // A saved loop flag of 1 restarts the animation as Looping; any other value restarts
            // it as PlayingOnce.
            animation.mode = saved.loop == 1 ? Objects::Animation::Looping : Objects::Animation::PlayingOnce;
        }
    }
}

void SetCommand::DeserializeBackground(const ObjectRow& row, Objects::ObjectManager& objects)
{
    // The loader gets the saved offsets and the clamped alpha. The saved position and colours are
    // then set over what it placed.
    Objects::Object* background =
        LoadBackground(row.name, row.layer, row.offsetX, row.offsetY, &objects, std::clamp(row.alpha, 0, 255));
    if (background == nullptr)
        return;
    background->x = static_cast<float>(row.x);
    background->y = static_cast<float>(row.y);
    row.colors.ApplyTo(*background);
}

void SetCommand::DeserializeEventImage(const ObjectRow& row, Objects::ObjectManager& objects)
{
    // Only the name and layer of the row are used, with mode 0. Alpha, position and colours in the
    // row are not applied.
    LoadEventImage(row.name, row.layer, 0, &objects);
}

// Rebuilds the effects in the order they were saved. If the prepare or bind fails, or there is no
// manager, it returns without adding anything. An unknown class name is logged and skipped; a null
// result from CreateEffect is skipped silently.
void SetCommand::DeserializeEffects(SQLite::Connection& connection, int id, Scenes::Scene& scene)
{
    auto select = connection.Prepare("SELECT position, classname, argument FROM effectdata WHERE playdata_id = ? ORDER BY rowid");
    if (select == nullptr || !select->BindInt(1, id)) {
        Debug::DebugManager::LogF("effect deserialize error(%d)", id);
        return;
    }
    Effects::EffectManager* effects = Effects::EffectManager::GetInstance();
    if (effects == nullptr)
        return;
    while (select->Step()) {
        const std::string position = select->GetColumnText(0);
        const std::string className = select->GetColumnText(1);
        if (!effects->HasFactory(className)) {
            Debug::DebugManager::LogF("effect deserialize error(%d): unknown effect(%s)", id, className.c_str());
            continue;
        }
        Effects::Effect* effect = effects->CreateEffect(className, position, select->GetColumnText(2), &scene);
        if (effect == nullptr)
            continue;
        // The save held what the player saw at rest, not the effect's start.
        effect->SkipRunUp();
        const int layer = effect->GetLayer();
        // The layer is checked only after SkipRunUp. An out-of-range effect was never handed to
        // the object manager, so it is finalized and deleted here.
        if (layer < 0 || layer >= Objects::ObjectManager::LayerCount) {
            effect->Finalize();
            delete effect;
            continue;
        }
        scene.GetObjectManager().Add(effect, layer);
    }
}

} // namespace Scenario
