#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/SoundManager.h"
#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SQLiteConnection.h"
#include "data/SQLiteTransaction.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "data/VariableManager.h"
#include "platform/AtomicFile.h"
#include "platform/ImageCodec.h"

namespace {

// The rows of the scenario engine of a typical state: 10 objects with 6
// animations each, 2 effects and 5 delayed commands.
class TypicalScenario : public IO::IPlayStateParticipant {
public:
    bool SaveDelayedCommands(SQLite::Connection& connection, int id) override
    {
        return Insert(connection, "INSERT INTO waitingcommand (playdata_id, commandorder, name) VALUES (?, ?, 'se')", id,
                      5);
    }
    bool SaveObjects(SQLite::Connection& connection, int id) override
    {
        return Insert(connection, "INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (?, ?, 'ch', 'x')",
                      id, 10) &&
               Insert(connection, "INSERT INTO animationdata (playdata_id, layer, name) VALUES (?, ?, 'eye')", id, 60) &&
               Insert(connection, "INSERT INTO effectdata (playdata_id, classname, argument) VALUES (?, ?, 'fade')", id,
                      2);
    }
    std::string GetCurrentTextBoxName() const override { return "main"; }
    void PrepareLoad() override {}
    void ClearObjects() override {}
    void LoadDelayedCommands(SQLite::Connection&, int) override {}
    void LoadObjects(SQLite::Connection&, int) override {}
    void LoadEffects(SQLite::Connection&, int) override {}
    void ResumeFromPlayData() override {}
    void ClearBacklog() override {}

private:
    static bool Insert(SQLite::Connection& connection, const char* sql, int id, int count)
    {
        return SQLite::WriteInTransaction(connection, "bench rows", [&] {
            auto insert = connection.Prepare(sql);
            for (int i = 0; i < count; ++i)
                if (!insert || !insert->Reset() || !insert->BindInt(1, id) || !insert->BindInt(2, i) ||
                    !insert->Execute())
                    return false;
            return true;
        });
    }
};

// Every service a save reaches, on a copy of the demo's save database.
struct SaveWorld {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qvbench-save-" + std::to_string(::getpid()));
    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<IO::DataBaseManager> databases;
    std::unique_ptr<Variable::Preference> preference;
    std::unique_ptr<Variable::VariableManager> variables;
    std::unique_ptr<Variable::PlayData> playData;
    std::unique_ptr<Audio::SoundManager> sounds;
    std::unique_ptr<IO::SaveManager> saves;
    TypicalScenario scenario;

    SaveWorld()
    {
        std::filesystem::create_directories(folder);
        files = std::make_unique<IO::FileManager>(QV_GAME_DIR);
        settings = std::make_unique<Setting::SettingManager>();
        settings->System.Save.ThumnailSize = {160, 90};
        IO::DataBaseManager::Config config;
        config.gameFolder = QV_GAME_DIR;
        config.saveFolder = folder.string() + "/";
        databases = std::make_unique<IO::DataBaseManager>(config);
        databases->OpenSaveDataBase();
        databases->OpenHistoryDataBase();
        preference = std::make_unique<Variable::Preference>();
        variables = std::make_unique<Variable::VariableManager>();
        for (int i = 0; i < 200; ++i)
            variables->GetValues().Add("var" + std::to_string(i), i);
        playData = std::make_unique<Variable::PlayData>();
        playData->scriptFile = "start.txt";
        sounds = std::make_unique<Audio::SoundManager>();
        Audio::SoundManager::Options options;
        options.clock = Audio::SoundManager::ClockMode::Manual;
        sounds->Initialize(options);
        for (const char* name : {"bgm_daily", "bgm_night", "bgm_title"})
            sounds->Load(name, Audio::Bgm, false, false);
        saves = std::make_unique<IO::SaveManager>(folder.string() + "/");
        saves->SetParticipant(&scenario);
        std::string png;
        const std::vector<uint32_t> pixels(160 * 90, 0xFF336699u);
        std::string error;
        if (Platform::ImageCodec::EncodePng(pixels.data(), 160, 90, 160 * 4, png))
            Platform::ReplaceFile(saves->GetCapturePath(), png, error);
    }
    ~SaveWorld()
    {
        saves.reset();
        sounds.reset();
        databases.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void SaveHistory(benchmark::State& state)
{
    SaveWorld world;
    for (auto _ : state) {
        // One page's return point, the history emptied now and then as a
        // load or the title would.
        if (!world.saves->SaveHistory())
            state.SkipWithError("save failed");
        if (world.saves->GetNextHistoryId() > 600) {
            world.saves->DeleteHistory(world.databases->GetHistoryDataBase());
            world.saves->SetNextHistoryId(IO::SaveManager::kFirstHistoryId);
        }
    }
}
BENCHMARK(SaveHistory)->Name("save.history.ms")->Unit(benchmark::kMillisecond);

void SaveSlot(benchmark::State& state)
{
    SaveWorld world;
    for (auto _ : state)
        if (!world.saves->SaveToSlot(7))
            state.SkipWithError("save failed");
}
BENCHMARK(SaveSlot)->Name("save.slot.ms")->Unit(benchmark::kMillisecond);

} // namespace
