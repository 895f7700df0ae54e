#pragma once

#include <filesystem>
#include <string>

#include "data/SQLiteConnection.h"
#include "tests/support/TestSupport.h"

namespace Testing {

// Makes a real database file from SQL text, the way a shipped file is made:
// outside the engine, which never creates databases itself.
inline std::filesystem::path MakeDataBaseFile(const std::filesystem::path& path, const std::string& sql)
{
    std::filesystem::remove(path);
    SQLite::Connection maker;
    if (!maker.Open(":memory:") || !maker.Execute(sql) ||
        !maker.Execute("VACUUM INTO '" + path.string() + "';"))
        return {};
    return path;
}

// One integer answer of a query on a database, -1 when it cannot be read.
inline long long QueryInt(const SQLite::Connection& connection, const std::string& sql)
{
    auto statement = connection.Prepare(sql);
    if (statement == nullptr || !statement->Step())
        return -1;
    return statement->GetColumnInt64(0);
}

// Opens a file on its own connection and asks one integer of it: what is
// really on disk, independent of the connection under test.
inline long long QueryFileInt(const std::filesystem::path& path, const std::string& sql)
{
    SQLite::Connection check;
    if (!check.Open(path.string(), SQLite::Connection::OpenMode::ReadOnly))
        return -1;
    return QueryInt(check, sql);
}

// Every row a query gives on a file, on its own connection, as text (columns
// separated by "|", rows by newlines): what is really on disk, to compare
// before and after an operation. "<error>" when the query cannot run.
inline std::string DumpFile(const std::filesystem::path& path, const std::string& sql)
{
    SQLite::Connection check;
    if (!check.Open(path.string(), SQLite::Connection::OpenMode::ReadOnly))
        return "<error>";
    auto statement = check.Prepare(sql);
    if (statement == nullptr)
        return "<error>";
    std::string text;
    while (statement->Step()) {
        for (int column = 0; column < statement->GetColumnCount(); ++column)
            text += statement->GetColumnText(column) + "|";
        text += "\n";
    }
    return statement->HasFailed() ? "<error>" : text;
}

} // namespace Testing
