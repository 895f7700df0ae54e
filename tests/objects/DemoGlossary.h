#pragma once

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"
#include "data/TipsManager.h"
#include "tests/support/TestSupport.h"

namespace Testing {

// The demo's glossary: a copy of its game database, the system variables
// seeded from it and the glossary read from it. Open it from SetUp.
struct DemoGlossary {
    void Open()
    {
        const auto path = folder.Path() / "gamedata.qved";
        std::filesystem::copy_file(GameDir() / "gamedata.qved", path);
        ASSERT_TRUE(gameDb.Open(path.string(), SQLite::Connection::OpenMode::ReadOnly));
        system = std::make_unique<Variable::SystemVariableManager>();
        system->Initialize(gameDb);
        tips = std::make_unique<GameData::TipsManager>();
        tips->Load(gameDb);
    }

    // Before the fixture's own singletons go.
    void Close()
    {
        tips.reset();
        system.reset();
    }

    TempDir folder;
    SQLite::Connection gameDb;
    std::unique_ptr<Variable::SystemVariableManager> system;
    std::unique_ptr<GameData::TipsManager> tips;
};

} // namespace Testing
