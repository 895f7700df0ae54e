#include "data/SystemVariableManager.h"

#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "debug/DebugManager.h"

namespace Variable {

namespace {

// Adds every (name, int value) row; stops at the first row whose name cannot be read.
void AddIntRows(SQLite::PreparedStatement& statement, VariableCollector<int>& values)
{
    while (statement.Step()) {
        std::string name;
        if (!statement.GetColumnText(0, name))
            break;
        values.Add(name, statement.GetColumnInt(1));
    }
}

void AddStringRows(SQLite::PreparedStatement& statement, VariableCollector<std::string>& strings)
{
    while (statement.Step()) {
        std::string key;
        std::string value;
        if (!statement.GetColumnText(0, key) || !statement.GetColumnText(1, value))
            break;
        strings.Add(key, value);
    }
}

// Empties a table and inserts every (name, value) of the collector; the
// caller holds the transaction.
template <typename T, typename BindValue>
bool RewriteRows(SQLite::Connection& save, const char* clearSql, const char* insertSql,
                 const VariableCollector<T>& rows, BindValue bindValue)
{
    auto clear = save.Prepare(clearSql);
    auto insert = save.Prepare(insertSql);
    if (clear == nullptr || insert == nullptr || !clear->Execute())
        return false;
    for (const auto& [name, value] : rows.GetAll()) {
        insert->Reset();
        if (!insert->BindText(1, name) || !bindValue(*insert, value) || !insert->Execute())
            return false;
    }
    return true;
}

} // namespace

void SystemVariableManager::Initialize(SQLite::Connection& game)
{
    m_values.Clear();
    // The initial set is complete by definition: the save tables are written
    // from it on the first run.
    m_table[Values] = {};
    m_table[Strings] = {};
    auto statement = game.Prepare("SELECT name, value FROM systemvariable");
    if (statement == nullptr) {
        Debug::DebugManager::Log("system_variable initialize error");
        return;
    }
    AddIntRows(*statement, m_values);
    statement.reset();

    if (auto strings = game.Prepare("SELECT key, value from keyvalue"))
        AddStringRows(*strings, m_strings);

    // The glossary words, event pictures and side stories are flags too; the
    // values "systemvariable" already gave win.
    AddNameList(game, "select variablename from tips");
    AddNameList(game, "select event_name from special_eventgraphic");
    AddNameList(game, "SELECT flag_name FROM special_subscenario_item");
}

void SystemVariableManager::AddNameList(SQLite::Connection& game, const char* sql)
{
    auto statement = game.Prepare(sql);
    if (statement == nullptr) {
        Debug::DebugManager::Log("system_variable initialize error");
        return;
    }
    while (statement->Step()) {
        std::string name;
        if (statement->GetColumnText(0, name))
            m_values.Add(name, 0);
    }
}

bool SystemVariableManager::Deserialize(SQLite::Connection& save)
{
    m_values.Clear();
    // Each table's load is tracked on its own: a table read only in part is
    // never written back, while the other still is.
    m_table[Values] = {};
    m_table[Strings] = {};
    auto statement = save.Prepare("SELECT name, value FROM systemvariable");
    m_table[Values].loaded = statement != nullptr;
    if (statement != nullptr) {
        AddIntRows(*statement, m_values);
        m_table[Values].loaded = !statement->HasFailed();
    }
    if (!m_table[Values].loaded)
        Debug::DebugManager::Log("system_variable deserialize error");
    statement.reset();

    auto strings = save.Prepare("SELECT key, value from keyvalue");
    m_table[Strings].loaded = strings != nullptr;
    if (strings != nullptr) {
        AddStringRows(*strings, m_strings);
        m_table[Strings].loaded = !strings->HasFailed();
    }
    if (!m_table[Strings].loaded)
        Debug::DebugManager::Log("keyvalue deserialize error");
    return m_table[Values].loaded;
}

bool SystemVariableManager::ClearTables(SQLite::Connection& save)
{
    bool ok = true;
    for (const char* sql : {"delete from systemvariable", "delete from keyvalue"}) {
        ok = SQLite::WriteInTransaction(save, sql, [&] {
                 auto statement = save.Prepare(sql);
                 return statement != nullptr && statement->Execute();
             }) && ok;
    }
    return ok;
}

bool SystemVariableManager::WriteTable(SQLite::Connection& save, Table table)
{
    static constexpr const char* kNames[] = {"systemvariable", "keyvalue"};
    TableState& state = m_table[table];
    if (!state.loaded) {
        // Its rows were read only in part (or not at all): writing memory
        // back would replace what the player has with less.
        if (!state.skipLogged)
            Debug::DebugManager::LogF("%s not written: it could not be read at start-up", kNames[table]);
        state.skipLogged = true;
        return true;
    }
    // The old rows go only together with the new ones arriving: a failed
    // insert must not leave the player with an emptied table.
    const bool written = SQLite::WriteInTransaction(save, kNames[table], [&] {
        if (table == Values)
            return RewriteRows(save, "delete from systemvariable",
                               "INSERT INTO systemvariable (name, value) VALUES (?, ?)", m_values,
                               [](SQLite::PreparedStatement& insert, int value) { return insert.BindInt(2, value); });
        return RewriteRows(save, "delete from keyvalue", "INSERT INTO keyvalue (key, value) VALUES (?, ?)", m_strings,
                           [](SQLite::PreparedStatement& insert, const std::string& value) {
                               return insert.BindText(2, value);
                           });
    });
    if (!written)
        Debug::DebugManager::LogF("%s serialize error", kNames[table]);
    return written;
}

bool SystemVariableManager::Serialize(SQLite::Connection& save)
{
    // Each table in its own transaction: a missing or failing "keyvalue"
    // must not cost the player the flags in "systemvariable".
    const bool values = WriteTable(save, Values);
    const bool strings = WriteTable(save, Strings);
    return values && strings;
}

void SystemVariableManager::SetValue(const std::string& name, int value)
{
    // The first fragment the name holds decides; a viewed flag above 1 is final.
    for (const char* word : kUnlockWords) {
        if (name.find(word) == std::string::npos)
            continue;
        int stored = 0;
        if (m_values.Contains(name)) {
            m_values.Get(name, stored);
            if (stored > 1)
                return;
        }
        break;
    }
    m_values.Set(name, value);
}

int SystemVariableManager::GetValue(const std::string& name) const
{
    int value = 0;
    m_values.Get(name, value);
    return value;
}

void SystemVariableManager::SetString(const std::string& value, const std::string& key)
{
    m_strings.Set(key, value);
}

std::string SystemVariableManager::GetString(const std::string& key) const
{
    std::string value;
    m_strings.Get(key, value);
    return value;
}

} // namespace Variable
