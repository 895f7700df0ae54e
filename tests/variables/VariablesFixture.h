#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"
#include "data/VariableManager.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/TestSupport.h"

namespace VariablesTest {

// A save database and a game database in a temporary folder: the demo's own
// files, copied, so the tests run on the tables a shipped game brings.
class DataBaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savePath = folder.Path() / "savedata.qved";
        gamePath = folder.Path() / "gamedata.qved";
        std::filesystem::copy_file(Testing::GameDir() / "savedata.qved", savePath);
        std::filesystem::copy_file(Testing::GameDir() / "gamedata.qved", gamePath);
        ASSERT_TRUE(save.Open(savePath.string()));
        ASSERT_TRUE(game.Open(gamePath.string(), SQLite::Connection::OpenMode::ReadOnly));
    }

    // Makes every insert of the named row into a table fail, as a full disk
    // or a damaged file would part-way through a write.
    void FailInsertsOf(const std::string& table, const std::string& column, const std::string& value)
    {
        ASSERT_TRUE(save.Execute("CREATE TRIGGER fail_" + table + " BEFORE INSERT ON " + table + " WHEN NEW." +
                                 column + " = '" + value + "' BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    }

    long long OnDisk(const std::string& sql) const { return Testing::QueryFileInt(savePath, sql); }

    Testing::TempDir folder;
    std::filesystem::path savePath;
    std::filesystem::path gamePath;
    SQLite::Connection save;
    SQLite::Connection game;
};

} // namespace VariablesTest
