/*
 * Times writing and reading back system variables, play variables and preferences against private
 * copies of the demo's two databases. VariableFiles copies savedata.qved and gamedata.qved into a
 * folder named by the process id, adds 500 rows to each of the two variable tables of the game
 * copy, then reopens that copy read-only. Each benchmark initialises its managers from the game
 * connection and, in every iteration, serializes to the save connection and deserializes from it.
 * The destructor closes both connections before removing the folder.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/Preference.h"
#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"
#include "data/VariableManager.h"

namespace {

// The demo's databases copied to a temporary folder; a few hundred extra
// variables make the figures those of a real game rather than of the demo.
struct VariableFiles {
    std::filesystem::path folder;
    SQLite::Connection save;
    SQLite::Connection game;

    VariableFiles()
    {
        folder = std::filesystem::temp_directory_path() / ("qvbench-vars-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(QV_GAME_DIR) + "/savedata.qved", folder / "savedata.qved",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(std::string(QV_GAME_DIR) + "/gamedata.qved", folder / "gamedata.qved",
                                   std::filesystem::copy_options::overwrite_existing);
        save.Open((folder / "savedata.qved").string());
        // The game copy is filled through a connection of its own and closed first, so that game
        // opens it read-only with the extra rows already in place.
        SQLite::Connection writable;
        writable.Open((folder / "gamedata.qved").string());
        for (int i = 0; i < 500; ++i) {
            writable.Execute("INSERT INTO systemvariable VALUES ('flag" + std::to_string(i) + "', 0)");
            writable.Execute("INSERT INTO playvariable VALUES ('var" + std::to_string(i) + "', 0)");
        }
        writable.Close();
        game.Open((folder / "gamedata.qved").string(), SQLite::Connection::OpenMode::ReadOnly);
    }
    ~VariableFiles()
    {
        save.Close();
        game.Close();
        // The error_code overload makes a failed removal quiet instead of throwing out of a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void VariablesLoadAndWrite(benchmark::State& state)
{
    VariableFiles files;
    Variable::SystemVariableManager system;
    Variable::VariableManager play;
    system.Initialize(files.game);
    play.Initialize(files.game);
    for (auto _ : state) {
        // In each iteration the writes come before the reads.
        system.Serialize(files.save);
        system.Deserialize(files.save);
        play.Serialize(files.save, 5);
        play.Deserialize(files.save, 5);
    }
}
// The 1000 in the name counts the 500 rows added to each of the two tables.
BENCHMARK(VariablesLoadAndWrite)->Name("variables.load_and_write_1000.ms")->Unit(benchmark::kMillisecond);

void PreferenceLoadAndWrite(benchmark::State& state)
{
    VariableFiles files;
    Variable::Preference preference;
    for (auto _ : state) {
        preference.Serialize(files.save);
        preference.SerializeCharacterVoices(files.save);
        preference.Deserialize(files.save);
        preference.DeserializeCharacterVoices(files.save);
    }
}
BENCHMARK(PreferenceLoadAndWrite)->Name("preference.load_and_write.ms")->Unit(benchmark::kMillisecond);

} // namespace
