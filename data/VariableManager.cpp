/*
 * Holds the play-through's integer variables in one collector. Initialize fills it from the game
 * database, Deserialize replaces it with one save slot's rows, and Serialize and Delete rewrite or
 * remove that slot's rows inside a transaction. Since the collector changes only names it already
 * holds, the names present after the last Initialize or Deserialize are the only ones SetValue can
 * change. SetValue also forwards photo variables to the system variables.
 */
#include "data/VariableManager.h"

#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "data/SystemVariableManager.h"
#include "debug/DebugManager.h"
#include "util/StringUtility.h"

namespace Variable {

namespace {

// Stops at the first row whose name cannot be read, dropping the rest; a repeated name keeps its
// first value because Add never overwrites.
void AddRows(SQLite::PreparedStatement& statement, VariableCollector<int>& values)
{
    while (statement.Step()) {
        std::string name;
        if (!statement.GetColumnText(0, name))
            break;
        values.Add(name, statement.GetColumnInt(1));
    }
}

// Removes every row of the slot; false when preparing, binding or executing fails. Delete uses it
// alone and Serialize as its first step.
bool DeleteRows(SQLite::Connection& save, int playdataId)
{
    auto statement = save.Prepare("DELETE FROM playvariable WHERE playdata_id = ?");
    return statement != nullptr && statement->BindInt(1, playdataId) && statement->Execute();
}

} // namespace

void VariableManager::Initialize(SQLite::Connection& game)
{
    m_values.Clear();
    auto statement = game.Prepare("SELECT name, value FROM playvariable");
    if (statement == nullptr) {
        Debug::DebugManager::Log("variable initialize error");
        return;
    }
    AddRows(*statement, m_values);
}

bool VariableManager::Delete(SQLite::Connection& save, int playdataId)
{
    return SQLite::WriteInTransaction(save, "playvariable delete", [&] { return DeleteRows(save, playdataId); });
}

bool VariableManager::Serialize(SQLite::Connection& save, int playdataId)
{
    // The slot's old rows go only together with the new ones arriving.
    const bool written = SQLite::WriteInTransaction(save, "playvariable serialize", [&] {
        if (!DeleteRows(save, playdataId))
            return false;
        auto insert = save.Prepare("INSERT INTO playvariable (playdata_id, name, value) VALUES (?, ?, ?)");
        if (insert == nullptr)
            return false;
        // Rows are inserted in the collector's name order.
        for (const auto& [name, value] : m_values.GetAll()) {
            // Reset lets the one prepared insert be bound again for each row.
            insert->Reset();
            if (!insert->BindInt(1, playdataId) || !insert->BindText(2, name) || !insert->BindInt(3, value) ||
                !insert->Execute())
                return false;
        }
        return true;
    });
    if (!written)
        Debug::DebugManager::LogF("playvariable serialize error(%d)", playdataId);
    return written;
}

void VariableManager::Deserialize(SQLite::Connection& save, int playdataId)
{
    // Cleared first, so a failed read leaves an empty set rather than the previous slot's values.
    m_values.Clear();
    auto statement = save.Prepare("SELECT name, value FROM playvariable WHERE playdata_id = ?");
    if (statement == nullptr || !statement->BindInt(1, playdataId)) {
        Debug::DebugManager::LogF("variable deserialize error(%d)", playdataId);
        return;
    }
    AddRows(*statement, m_values);
}

void VariableManager::SetValue(const std::string& name, int value)
{
    // The mirror below runs even when Set ignored an unknown name; the system side then ignores
    // names it does not hold and keeps a viewed value above 1.
    m_values.Set(name, value);
    // Photos seen during a run also unlock the gallery's picture for good.
    if (name.find(kPhotoWord) != std::string::npos) {
        if (SystemVariableManager* system = SystemVariableManager::GetInstance())
            system->SetValue(Utility::MakePhotoSystemVariableName(name), value);
    }
}

int VariableManager::GetValue(const std::string& name) const
{
    // An unknown name reads as 0.
    int value = 0;
    m_values.Get(name, value);
    return value;
}

} // namespace Variable
