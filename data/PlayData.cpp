/*
 * Saves and restores the play state of one id as a row of "playdata", and formats and parses the
 * save date. Serialize deletes and reinserts the row inside WriteInTransaction. Deserialize,
 * HasRow and ReadScriptFile select it and read it by column position, but only after checking that
 * the column count equals kColumnCount. Names that later become paths (the script and the event
 * picture) pass through ResourceNameFromRow on every read. Reset and BeginRun clear the fields
 * between runs.
 */
#include "data/PlayData.h"

#include <cstdio>
#include <utility>

#include "data/FileManager.h"
#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SQLiteTransaction.h"
#include "data/SettingManager.h"
#include "data/VariableManager.h"
#include "debug/DebugManager.h"

namespace Variable {
namespace {

// The value of the play variable a setting names; 0 when there is none.
int PlayVariableNamedBy(const std::string& name)
{
    // Stays 0 when there is no VariableManager or the setting names no variable.
    int value = 0;
    if (const VariableManager* variables = VariableManager::GetInstance(); variables != nullptr && !name.empty())
        variables->GetValues().Get(name, value);
    return value;
}

// A name from a row that later becomes a file path: one that could reach
// outside the game's folders (absolute, "..") is dropped, logged.
std::string ResourceNameFromRow(std::string name, const char* what, int id)
{
    std::string normalized;
    // An empty name passes unchanged, and an accepted one is returned as given, not in its
    // normalized form.
    if (name.empty() || IO::FileManager::NormalizeResourceName(name, normalized))
        return name;
    Debug::DebugManager::LogF("playdata %s refused(%d): %s", what, id, name.c_str());
    return {};
}

} // namespace

void PlayData::Reset()
{
    scriptFile.clear();
    familyName.clear();
    givenName.clear();
    eventGraphic.clear();
    saveDate.clear();
    // eventGraphicPage and stringValues are left as they are; BeginRun resets both.
    scriptLine = reservedA = reservedB = reservedC = reservedD = jumpLock = ifResult = 0;
}

void PlayData::BeginRun(const std::string& script)
{
    // The names are moved aside because Reset clears them, then moved back afterwards.
    std::string given = std::move(givenName);
    std::string family = std::move(familyName);
    Reset();
    givenName = std::move(given);
    familyName = std::move(family);
    scriptFile = script;
    eventGraphicPage = 0;
    // Drops every other string value, leaving only an empty text box name.
    stringValues = {{kTextBoxName, ""}};
}

bool PlayData::Delete(SQLite::Connection& connection, int id)
{
    return SQLite::WriteInTransaction(connection, "playdata delete", [&] {
        auto statement = connection.Prepare("DELETE FROM playdata WHERE id = ?");
        return statement != nullptr && statement->BindInt(1, id) && statement->Execute();
    });
}

bool PlayData::Serialize(SQLite::Connection& connection, int id, const std::string& textBoxName)
{
    // saveDate changes even when the write below fails.
    saveDate = MakeSaveDate();
    int day = 0;
    int route = 0;
    if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance()) {
        day = PlayVariableNamedBy(settings->System.DayFlagName);
        route = PlayVariableNamedBy(settings->System.RouteFlagName);
    }
    // Delete and insert share one transaction: if either step fails, the lambda returns false and
    // the old row stays.
    const bool written = SQLite::WriteInTransaction(connection, "playdata serialize", [&] {
        auto remove = connection.Prepare("DELETE FROM playdata WHERE id = ?");
        if (remove == nullptr || !remove->BindInt(1, id) || !remove->Execute())
            return false;
        // Binds count from 1 and columns from 0, so bind 3 (scriptFile) is column 2 for the
        // readers. Column 2 of the bind is always 0, reservedB takes bind 6 and reservedA bind 7,
        // and Deserialize keeps that same crossing.
        auto insert = connection.Prepare("INSERT INTO playdata VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        if (insert == nullptr)
            return false;
        // Every bind is checked: a refused one would otherwise store NULL in
        // its place and commit a wrong row.
        return insert->BindInt(1, id) && insert->BindInt(2, 0) && insert->BindText(3, scriptFile) &&
               insert->BindInt(4, scriptLine) && insert->BindText(5, saveDate) && insert->BindInt(6, reservedB) &&
               insert->BindInt(7, reservedA) && insert->BindText(8, familyName) && insert->BindText(9, givenName) &&
               insert->BindInt(10, reservedC) && insert->BindInt(11, reservedD) &&
               insert->BindText(12, eventGraphic) && insert->BindInt(13, jumpLock) && insert->BindInt(14, ifResult) &&
               insert->BindInt(15, day) && insert->BindInt(16, route) && insert->BindText(17, textBoxName) &&
               insert->Execute();
    });
    if (!written)
        Debug::DebugManager::LogF("playdata serialize error(%d)", id);
    return written;
}

bool PlayData::HasRow(SQLite::Connection& connection, int id)
{
    auto statement = connection.Prepare("SELECT * FROM playdata WHERE id = ?");
    // Step is true only when a row exists, and it is checked last, after the shape test.
    return statement != nullptr && statement->BindInt(1, id) && statement->GetColumnCount() == kColumnCount &&
           statement->Step();
}

std::string PlayData::ReadScriptFile(SQLite::Connection& connection, int id)
{
    auto statement = connection.Prepare("SELECT * FROM playdata WHERE id = ?");
    if (statement == nullptr || !statement->BindInt(1, id) || statement->GetColumnCount() != kColumnCount ||
        !statement->Step())
        return {};
    return ResourceNameFromRow(statement->GetColumnText(2), "script file", id);
}

bool PlayData::Deserialize(SQLite::Connection& connection, int id)
{
    auto statement = connection.Prepare("SELECT * FROM playdata WHERE id = ?");
    if (statement == nullptr || !statement->BindInt(1, id)) {
        Debug::DebugManager::LogF("playdata serialize error(%d)", id);
        return false;
    }
    // The row is read by position: a table of another shape would put its
    // columns into the wrong fields.
    if (statement->GetColumnCount() != kColumnCount) {
        Debug::DebugManager::LogF("playdata table has %d columns, not %d(%d)", statement->GetColumnCount(),
                                  kColumnCount, id);
        return false;
    }
    // Before this point no field has been touched, so each failure leaves the object unchanged.
    if (!statement->Step()) {
        Debug::DebugManager::LogF("no playdata(%d)", id);
        return false;
    }
    scriptFile = ResourceNameFromRow(statement->GetColumnText(2), "script file", id);
    scriptLine = statement->GetColumnInt(3);
    saveDate = statement->GetColumnText(4);
    reservedB = statement->GetColumnInt(5);
    reservedA = statement->GetColumnInt(6);
    familyName = statement->GetColumnText(7);
    givenName = statement->GetColumnText(8);
    reservedC = statement->GetColumnInt(9);
    reservedD = statement->GetColumnInt(10);
    eventGraphic = ResourceNameFromRow(statement->GetColumnText(11), "event picture", id);
    jumpLock = statement->GetColumnInt(12);
    ifResult = statement->GetColumnInt(13);
    // Columns 0, 1, 14 and 15 are not read back: the id, the constant 0, and the day and route
    // taken from play variables at save time.
    stringValues[kTextBoxName] = statement->GetColumnText(16);
    return true;
}

std::string PlayData::MakeSaveDate() { return MakeSaveDate(std::time(nullptr)); }

std::string PlayData::MakeSaveDate(std::time_t now)
{
    std::tm local{};
    // localtime_r fills a caller-owned tm, so no shared static buffer is involved.
    localtime_r(&now, &local);
    char text[32];
    // The year is padded to four digits and the month, day, hour and minute to two each, so a
    // minute of 5 becomes "05".
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    return text;
}

std::optional<std::time_t> PlayData::ParseSaveDate(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // The field widths split the twelve digits; a shorter text leaves the later fields at 0, and
    // month or day 0 fails the range test below, as does an empty text with year 0.
    std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // -1 lets mktime decide whether daylight saving applies at that time.
    local.tm_isdst = -1;
    const std::time_t value = std::mktime(&local);
    // mktime returns -1 when the time cannot be represented.
    if (value == static_cast<std::time_t>(-1))
        return std::nullopt;
    return value;
}

} // namespace Variable
