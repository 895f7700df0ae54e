#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "util/Singleton.h"

namespace SQLite { class Connection; }

namespace Variable {

// The scalar state of the current run that is neither a play variable nor a
// drawn object: where the script stands, the player's names, the event
// picture, two flags of the scenario engine and the time of the last save.
// One row of "playdata" per play state; the scenario engine and the screens
// read and set the fields directly.
class PlayData : public Utility::Singleton<PlayData> {
public:
    // The key of the string value that carries the text box to make current
    // after a load.
    static constexpr const char* kTextBoxName = "textboxname";
    // Columns of a "playdata" row; the row is written and read by position.
    static constexpr int kColumnCount = 17;

    PlayData() = default;
    ~PlayData() override = default;

    // Empties the texts and zeroes the integers; the event picture page stays.
    void Reset();
    // A story played from its first line: nothing of the run before it stays
    // (where it stood, its event picture, its choice lock and if-result, the
    // window a load hands over); the player's names stay as entered.
    void BeginRun(const std::string& script);

    // Replaces the row of id in one transaction (a savepoint inside a save's):
    // a failed insert leaves the old row. textBoxName is the name of the text
    // box the scenario writes into, empty when there is none. The day and the
    // route come from the play variables the settings name.
    bool Serialize(SQLite::Connection& connection, int id, const std::string& textBoxName);
    // Reads the row of id into the fields. A missing row, or a table that is
    // not the seventeen columns the row is read by, changes nothing and
    // answers false.
    bool Deserialize(SQLite::Connection& connection, int id);
    // True when the row of id can be read: what a load checks first.
    static bool HasRow(SQLite::Connection& connection, int id);
    // The script a row resumes, read as Deserialize reads it (a name that
    // would leave the game's folders comes back empty); empty for no row.
    static std::string ReadScriptFile(SQLite::Connection& connection, int id);
    bool Delete(SQLite::Connection& connection, int id);

    // The current local time as twelve digits: year, month, day, hour, minute.
    static std::string MakeSaveDate();
    static std::string MakeSaveDate(std::time_t now);
    // The time a save date names (local time, seconds 0). Empty for a text
    // whose fields are out of range or that the calendar cannot convert.
    static std::optional<std::time_t> ParseSaveDate(const std::string& text);

    std::string scriptFile;
    int32_t scriptLine = 0;
    int32_t reservedA = 0;
    std::string familyName;
    std::string givenName;
    int32_t reservedB = 0;
    std::string eventGraphic;
    int32_t eventGraphicPage = 0;
    int32_t jumpLock = 0;
    int32_t ifResult = 0;
    int32_t reservedC = 0;
    int32_t reservedD = 0;
    std::string saveDate;
    std::map<std::string, std::string> stringValues{{kTextBoxName, ""}};
};

} // namespace Variable
