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

} // namespace

void SystemVariableManager::Initialize(SQLite::Connection& game)
{
    m_values.Clear();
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
    auto statement = save.Prepare("SELECT name, value FROM systemvariable");
    if (statement == nullptr) {
        Debug::DebugManager::Log("system_variable deserialize error");
        m_loaded = false;
        return false;
    }
    AddIntRows(*statement, m_values);
    m_loaded = !statement->HasFailed();
    if (!m_loaded)
        Debug::DebugManager::Log("system_variable deserialize error");
    statement.reset();

    if (auto strings = save.Prepare("SELECT key, value from keyvalue"))
        AddStringRows(*strings, m_strings);
    return m_loaded;
}

bool SystemVariableManager::ClearTables(SQLite::Connection& save)
{
    bool ok = true;
    for (const char* sql : {"delete from systemvariable", "delete from keyvalue"}) {
        auto statement = save.Prepare(sql);
        if (statement == nullptr)
            return false;
        SQLite::Transaction transaction(save);
        ok = statement->Execute() && transaction.Commit() && ok;
    }
    return ok;
}

bool SystemVariableManager::Serialize(SQLite::Connection& save)
{
    // Deleting the old rows and inserting the new ones is one transaction:
    // a failed insert must not leave the player with an emptied table.
    SQLite::Transaction transaction(save);
    if (!transaction.IsActive())
        return false;

    auto clearValues = save.Prepare("delete from systemvariable");
    auto clearStrings = save.Prepare("delete from keyvalue");
    auto insertValue = save.Prepare("INSERT INTO systemvariable (name, value) VALUES (?, ?)");
    auto insertString = save.Prepare("INSERT INTO keyvalue (key, value) VALUES (?, ?)");
    if (clearValues == nullptr || clearStrings == nullptr || insertValue == nullptr || insertString == nullptr)
        return false;
    if (!clearValues->Execute() || !clearStrings->Execute())
        return false;

    for (const auto& [name, value] : m_values.GetAll()) {
        insertValue->Reset();
        if (!insertValue->BindText(1, name) || !insertValue->BindInt(2, value) || !insertValue->Execute())
            return false;
    }
    for (const auto& [key, value] : m_strings.GetAll()) {
        insertString->Reset();
        if (!insertString->BindText(1, key) || !insertString->BindText(2, value) || !insertString->Execute())
            return false;
    }
    return transaction.Commit();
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
