#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/BenchReadMarks.h"
#include "data/DataBaseManager.h"
#include "data/SaveDataBaseCheck.h"
#include "data/SQLiteTransaction.h"

namespace {

namespace fs = std::filesystem;

// A game folder with the demo's databases and a save folder that already
// holds a save database, as on every start after the first.
class Fixture {
public:
    Fixture()
    {
        m_root = fs::temp_directory_path() / ("qvbench-db-" + std::to_string(getpid()));
        fs::create_directories(m_root / "game");
        fs::create_directories(m_root / "save");
        for (const char* name : {"gamedata.qved", "savedata.qved"})
            fs::copy_file(fs::path(QV_GAME_DIR) / name, m_root / "game" / name, fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(QV_GAME_DIR) / "savedata.qved", m_root / "save/savedata.qved",
                      fs::copy_options::overwrite_existing);
        config = {(m_root / "game").string(), (m_root / "save").string(), false, false};
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    IO::DataBaseManager::Config config;

private:
    fs::path m_root;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// One save slot of a typical scene: the play-data row, 60 play variables,
// 20 objects and 8 sounds, written in one transaction as a whole-state save
// does. The commit syncs to disk, so this is the figure the player waits for.
void WriteSlot(SQLite::Connection& db, int id)
{
    SQLite::Transaction transaction(db);
    for (const char* table : {"playvariable", "objectdata", "sounddata"}) {
        auto remove = db.Prepare(std::string("DELETE FROM ") + table + " WHERE playdata_id = ?;");
        remove->BindInt(1, id);
        remove->Execute();
    }
    auto removeRow = db.Prepare("DELETE FROM playdata WHERE id = ?;");
    removeRow->BindInt(1, id);
    removeRow->Execute();
    auto row = db.Prepare("INSERT INTO playdata (id, scriptfile, scriptline, savedate) VALUES (?, ?, ?, ?);");
    row->BindInt(1, id);
    row->BindText(2, "第一章");
    row->BindInt(3, 120);
    row->BindText(4, "202401020304");
    row->Execute();
    auto variable = db.Prepare("INSERT INTO playvariable (playdata_id, name, value) VALUES (?, ?, ?);");
    for (int i = 0; i < 60; ++i) {
        variable->Reset();
        variable->BindInt(1, id);
        variable->BindText(2, "変数" + std::to_string(i));
        variable->BindInt(3, i);
        variable->Execute();
    }
    auto object = db.Prepare("INSERT INTO objectdata (playdata_id, layer, type, name, alpha, x, y) VALUES (?, ?, ?, ?, ?, ?, ?);");
    for (int i = 0; i < 20; ++i) {
        object->Reset();
        object->BindInt(1, id);
        object->BindInt(2, i % 25);
        object->BindText(3, "character");
        object->BindText(4, "葵_制服_" + std::to_string(i));
        object->BindInt(5, 255);
        object->BindInt(6, 100 * i);
        object->BindInt(7, 0);
        object->Execute();
    }
    auto sound = db.Prepare("INSERT INTO sounddata (playdata_id, filename, type, loop, is_pause) VALUES (?, ?, ?, ?, ?);");
    for (int i = 0; i < 8; ++i) {
        sound->Reset();
        sound->BindInt(1, id);
        sound->BindText(2, "se" + std::to_string(i));
        sound->BindInt(3, 1);
        sound->BindInt(4, 1);
        sound->BindInt(5, 0);
        sound->Execute();
    }
    transaction.Commit();
}

} // namespace

// Opening the three databases at start-up: the game database read-only, the
// save database with its structural check, and the history copy.
static void DataBaseStartUp(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state) {
        IO::DataBaseManager manager(fixture.config);
        manager.OpenGameDataBase();
        manager.OpenSaveDataBase();
        manager.OpenHistoryDataBase();
        benchmark::DoNotOptimize(manager.GetHistoryDataBase().IsOpen());
    }
}
BENCHMARK(DataBaseStartUp)->Name("db.startup_open.us")->Unit(benchmark::kMicrosecond);

static void SaveSlot(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    IO::DataBaseManager manager(fixture.config);
    manager.OpenSaveDataBase();
    for (auto _ : state)
        WriteSlot(manager.GetSaveDataBase(), 7);
}
BENCHMARK(SaveSlot)->Name("db.save_slot.us")->Unit(benchmark::kMicrosecond);

// A backlog return point goes to the in-memory history database once per
// page, so it must cost next to nothing.
static void HistoryCheckpoint(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    IO::DataBaseManager manager(fixture.config);
    manager.OpenSaveDataBase();
    manager.OpenHistoryDataBase();
    for (auto _ : state)
        WriteSlot(manager.GetHistoryDataBase(), 500);
}
BENCHMARK(HistoryCheckpoint)->Name("db.history_checkpoint.us")->Unit(benchmark::kMicrosecond);

// The full check of a large save file (100 saves, 100,000 read marks) that
// the start runs before anything writes it: on its own thread, beside the
// drawing device, so this is what the device's start hides, not what the
// first frame waits.
static void SaveCheck(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const std::string path = fixture.config.saveFolder + "/large.qved";
    fs::copy_file(fs::path(fixture.config.gameFolder) / "savedata.qved", path, fs::copy_options::overwrite_existing);
    {
        SQLite::Connection save;
        bool made = save.Open(path);
        for (int id = 0; made && id < 100; ++id)
            WriteSlot(save, id);
        if (!made || !Bench::StoreReadMarks(save, 100000)) {
            state.SkipWithError("the large save file could not be made");
            return;
        }
    }
    for (auto _ : state) {
        IO::SaveDataBaseCheck check(path);
        if (!check.Wait().IsWhole())
            state.SkipWithError("the large save file failed its check");
    }
    fs::remove(path);
}
BENCHMARK(SaveCheck)->Name("save.check.ms")->Unit(benchmark::kMillisecond)->UseRealTime();
