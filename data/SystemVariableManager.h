#pragma once

#include <string>

#include "data/VariableCollector.h"
#include "util/Singleton.h"

namespace SQLite { class Connection; }

namespace Variable {

// Game-wide variables that survive every play-through: integer flags and
// counters ("systemvariable") and named strings ("keyvalue"). Only names the
// game database lists exist; setting any other name changes nothing. A flag
// counts as set when its value is greater than 0.
class SystemVariableManager : public Utility::Singleton<SystemVariableManager> {
public:
    // Fragments of names whose values above 1 are final: scene recollections,
    // dictionary entries and side stories, once viewed, stay viewed.
    static constexpr const char* kUnlockWords[3] = {"シーン回想", "辞書", "サブシナリオ"};

    SystemVariableManager() = default;
    ~SystemVariableManager() override = default;

    // The initial set from the game database (first run only).
    void Initialize(SQLite::Connection& game);
    // Everything from the save database (every start-up). False when the
    // integer table could not be read. A table that could not be read whole
    // (missing, or a read error part-way) is never written back, so that what
    // the player saved is not overwritten with less.
    bool Deserialize(SQLite::Connection& save);
    // Rewrites the save tables from memory, each in a transaction of its own
    // (savepoints inside a caller's transaction): a failing table is logged
    // by name, keeps its rows as they were and does not stop the other. A
    // table whose load failed is left alone (logged once). False when a table
    // that was written failed.
    bool Serialize(SQLite::Connection& save);
    // Empties both save tables (one transaction each).
    bool ClearTables(SQLite::Connection& save);

    void SetValue(const std::string& name, int value);
    int GetValue(const std::string& name) const;
    bool Contains(const std::string& name) const { return m_values.Contains(name); }
    bool IsUnknownName(const std::string& name) const { return !name.empty() && !m_values.Contains(name); }
    void SetString(const std::string& value, const std::string& key);
    std::string GetString(const std::string& key) const;

    // False after a failed read of "systemvariable" (IsLoaded) or of
    // "keyvalue" (AreStringsLoaded): that table is not written back.
    bool IsLoaded() const { return m_table[Values].loaded; }
    bool AreStringsLoaded() const { return m_table[Strings].loaded; }

    VariableCollector<int>& GetValues() { return m_values; }
    const VariableCollector<int>& GetValues() const { return m_values; }
    const VariableCollector<std::string>& GetStrings() const { return m_strings; }

private:
    enum Table { Values, Strings };
    struct TableState {
        bool loaded = true;
        bool skipLogged = false;
    };

    void AddNameList(SQLite::Connection& game, const char* sql);
    bool WriteTable(SQLite::Connection& save, Table table);

    VariableCollector<int> m_values;
    VariableCollector<std::string> m_strings;
    TableState m_table[2];
};

} // namespace Variable
