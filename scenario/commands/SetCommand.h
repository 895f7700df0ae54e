#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/ObjectLoader.h"
#include "scenario/ScriptCommand.h"

namespace SQLite {
class Connection;
class PreparedStatement;
} // namespace SQLite
namespace Scenes { class Scene; }
namespace Objects {
class Background;
class Character;
class EventImage;
class Object;
class ObjectManager;
} // namespace Objects
namespace Effects { class Effect; }
namespace Scenes { class ScenarioScene; }

namespace Scenario {

// The four corner colours of an object or an animation as a row keeps them,
// zero-extended to 64 bits in the table.
struct CornerColors {
    CornerColors() = default;
    explicit CornerColors(const Objects::Object& object);
    void ApplyTo(Objects::Object& object) const;
    // Binds the four to the parameters first to first + 3.
    bool Bind(SQLite::PreparedStatement& statement, int first) const;
    // Reads them from the columns first to first + 3 of the current row.
    void Read(const SQLite::PreparedStatement& statement, int first);

    uint32_t leftTop = 0xFFFFFFFFu;
    uint32_t leftBottom = 0xFFFFFFFFu;
    uint32_t rightTop = 0xFFFFFFFFu;
    uint32_t rightBottom = 0xFFFFFFFFu;
};

// One "objectdata" row: a picture of a saved play state.
struct ObjectRow {
    ObjectRow() = default;
    // The object's name, alpha, position, offset and corner colours,
    // positions and offsets truncated toward zero. Place, offset and alpha
    // are those the picture rests at once the effects holding it are over:
    // a shake's offset or a fade's half alpha is not the player's state.
    ObjectRow(const Objects::Object& object, int id, int layer, const char* type);

    int32_t playdataId = 0;
    int32_t layer = 0;
    std::string type;
    std::string name;
    int32_t alpha = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t faceIndex = 0;
    int32_t cheekIndex = 0;
    int32_t cheekVisible = 0;
    // The row's own id, read back on a load; the accessory and animation rows
    // of the object point at it.
    int64_t rowId = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    CornerColors colors;
};

// The four corner colours a script gives: one "RRGGBB" for all, or four in
// the order left-top, right-top, left-bottom, right-bottom.
struct ScriptColors {
    bool ok = false;
    CornerColors colors;
};

// "set": a picture on a named layer, its kind chosen by the layer: a
// background picture or looping movie in a screen section, a character, an
// event picture or a face, tinted and linked to a voice as the tag says.
//
// Its loaders are also how a save's pictures come back, through rows that a
// save writes and a load reads with a temporary command per row. The command
// owns the object loader its loaders read object files through.
class SetCommand : public ScriptCommand {
public:
    SetCommand() = default;
    ~SetCommand() override;

    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;

    // "left|center|right , top|middle|bottom" anywhere in the text, as whole
    // screens away from the middle one; (0, 0), logged, when it does not match.
    static void ParseSection(const std::string& section, int& offsetX, int& offsetY);
    // Tokens separated by runs of commas and blanks, each up to six hex
    // digits (a token that is no number reads 0); any count but 1 or 4 fails.
    static ScriptColors ParseCornerColors(const std::string& text);
    // The tag's "color" and, only after a good one, its "alpha".
    static void ApplyColor(const Element& element, Objects::Object& object);
    // Sets an alpha the script gave and keeps it: a fade-in under way ends.
    static void ApplyAlpha(Objects::Object& object, const std::string& alphaText);
    // Links the layer's characters that are not leaving to the tag's
    // "voicefile" when its "voicetarget" names the position.
    static void ApplyVoiceTarget(const Element& element, const std::string& position, int layer);
    static void LinkLayerToVoice(Objects::ObjectManager& manager, int layer, const std::string& voice);
    SetCommand(const SetCommand&) = delete;
    SetCommand& operator=(const SetCommand&) = delete;

    Objects::ObjectLoader& GetObjectLoader() { return m_loader; }

    // Play modes in which pictures appear at once instead of fading in: the
    // two skip modes and the jump to a choice.
    static bool PlacesAtOnce(int playMode) { return playMode >= 2 && playMode <= 4; }
    // The face layers ("フェイス下", "フェイス上", "上フェイス下", "上フェイス上").
    static bool IsFaceLayer(int layer) { return layer == 17 || layer == 18 || layer == 21 || layer == 22; }

    // The loaders. A null manager stands for the current scene's. playMode is
    // the scenario's play mode while the picture is placed (0 in normal play).
    //
    // A character from "Character/<name>.qvobj" of the object folder on a
    // character layer (3 to 13): the characters already there leave, at once
    // when placed at once (immediate, or skipping), else fading out, and the
    // new one is shown at once or fades in. Null, logged, on another layer or
    // when the file cannot be read.
    static Objects::Character* LoadCharacter(Objects::ObjectManager* manager, const std::string& name,
                                             SetCommand& command, int layer, int playMode, bool immediate);
    // The same from "Face/" for the face layers (17, 18, 21, 22), never
    // immediate.
    static Objects::Character* LoadFace(Objects::ObjectManager* manager, const std::string& name,
                                        SetCommand& command, int layer, int playMode);
    // A picture (a name with ".") from "Background/" of the texture folder, or
    // else a looping movie of the movie folder. The layer's objects at the
    // same offset go first (after the update pass), also when the new one
    // cannot be opened. Null when it cannot.
    static Objects::Object* LoadBackground(const std::string& name, int layer, int offsetX, int offsetY,
                                           Objects::ObjectManager* manager, int alpha);
    // An event picture from "Event/" of the texture folder; the ones already
    // on the layer fade out. Null when the picture cannot be opened.
    static Objects::EventImage* LoadEventImage(const std::string& name, int layer, int playMode,
                                               Objects::ObjectManager* manager);

    // The rows of a save. Each writes inside its own transaction (a savepoint
    // of the save's) and answers false, with the failure logged, when a row
    // could not be written: the save is then rolled back whole.
    static bool SerializeCharacter(const Objects::Character& character, SQLite::Connection& connection, int id,
                                   int layer);
    static bool SerializeBackground(const Objects::Background& background, SQLite::Connection& connection, int id,
                                    int layer);
    static bool SerializeEventImage(const Objects::EventImage& image, SQLite::Connection& connection, int id,
                                    int layer);
    // Any other object of the background layers, saved as a background.
    static bool SerializeObject(const Objects::Object& object, SQLite::Connection& connection, int id, int layer);
    // Only effects the game saves (the effect table's save flag) and that are
    // not already on their way out; the others are passed over (true).
    static bool SerializeEffect(SQLite::Connection& connection, int id, const Effects::Effect& effect);
    // The new row's id; 0, logged, when it could not be written.
    static int64_t InsertObjectData(const ObjectRow& row, SQLite::Connection& connection);

    // The rows of a load.
    static void SelectObjectData(SQLite::Connection& connection, int id, std::vector<ObjectRow>& rows);
    static void DeserializeCharacter(const ObjectRow& row, Objects::ObjectManager& objects,
                                     SQLite::Connection& connection, int id);
    static void DeserializeBackground(const ObjectRow& row, Objects::ObjectManager& objects);
    static void DeserializeEventImage(const ObjectRow& row, Objects::ObjectManager& objects);
    // The saved effects start anew with their saved texts, owned by the scene
    // and on its layers.
    static void DeserializeEffects(SQLite::Connection& connection, int id, Scenes::Scene& scene);

private:
    static Objects::Character* LoadCharacterFile(const std::string& name, const char* folder, SetCommand& command);
    static void PlaceCharacter(int layer, Objects::Character& character, Objects::ObjectManager& manager,
                               bool atOnce);

    Objects::ObjectLoader m_loader;
};

} // namespace Scenario
