#pragma once

#include <string>

#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "tests/scenario/ScreenRig.h"

namespace Testing {

// The extras' tests: a game database of the test's own rows in memory (the
// demo's file stays untouched), and system variables set by name.
inline bool UseGameDataBase(const std::string& sql)
{
    SQLite::Connection& game = IO::DataBaseManager::GetInstance()->GetGameDataBase();
    game.Close();
    return game.Open(":memory:") && (sql.empty() || game.Execute(sql.c_str()));
}

// Sets the system variable, making it when it does not exist.
inline void SetSystem(const std::string& name, int value)
{
    Variable::SystemVariableManager* system = Variable::SystemVariableManager::GetInstance();
    if (!system->GetValues().Add(name, value))
        system->GetValues().Set(name, value);
}

// The frame last drawn into the off-screen screen.
inline Picture ScreenPicture()
{
    return ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
}

inline int System(const std::string& name) { return Variable::SystemVariableManager::GetInstance()->GetValue(name); }

} // namespace Testing
