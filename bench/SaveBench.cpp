/*
 * Benchmarks saving and loading a typical game state, and the cost of a dialogue page end, against
 * a copy of the demo's save database in a folder under the system temp directory. SaveWorld builds
 * the services a save reaches; its databases are opened before the SaveManager is made. A
 * participant object supplies the scenario rows. TypicalScenario writes fixed row counts and loads
 * nothing. PictureScenario instead saves and reloads the real objects of a bench scene that
 * LoadWorld fills with demo pictures and effects and saves into slot 7 before timing. PageEndWorld
 * fills a dialogue box with 200 letters, then times its page end and measures how much the history
 * database grows per page.
 */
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
#include "bench/BenchReport.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ObjectManager.h"
#include "platform/AtomicFile.h"
#include "platform/ImageCodec.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/commands/AccessoryCommand.h"
#include "scenario/commands/PlayStateObjects.h"
#include "scenario/commands/SetCommand.h"
#include "scene/Scene.h"
#include "util/FactoryRegistrar.h"

namespace {

// The rows of the scenario engine of a typical state: 10 objects with 6
// animations each, 2 effects and 5 delayed commands.
class TypicalScenario : public IO::IPlayStateParticipant {
public:
    bool SaveDelayedCommands(SQLite::Connection& connection, int id) override
    {
        // Writes five rows for this play data id, numbered 0 to 4 in the second column.
        return Insert(connection, "INSERT INTO waitingcommand (playdata_id, commandorder, name) VALUES (?, ?, 'se')", id,
                      5);
    }
    bool SaveObjects(SQLite::Connection& connection, int id) override
    {
        // Writes 10 object rows, 60 animation rows (6 per object) and 2 effect rows, each table in
        // its own Insert; the && chain stops at the first failure, so later tables are then not
        // written.
        return Insert(connection, "INSERT INTO objectdata (playdata_id, layer, type, name) VALUES (?, ?, 'ch', 'x')",
                      id, 10) &&
               Insert(connection, "INSERT INTO animationdata (playdata_id, layer, name) VALUES (?, ?, 'eye')", id, 60) &&
               Insert(connection, "INSERT INTO effectdata (playdata_id, classname, argument) VALUES (?, ?, 'fade')", id,
                      2);
    }
    // The load side is left empty, so a load through this participant restores nothing from these
    // rows.
    std::string GetCurrentTextBoxName() const override { return "main"; }
    void PrepareLoad() override {}
    void ClearObjects() override {}
    void LoadDelayedCommands(SQLite::Connection&, int) override {}
    void LoadObjects(SQLite::Connection&, int) override {}
    void LoadEffects(SQLite::Connection&, int) override {}
    bool ResumeFromPlayData() override { return true; }
    void ClearBacklog() override {}

protected:
    // Prepares the statement once, then resets it and binds the id to parameter 1 and the row
    // index to parameter 2 for each row; a failed prepare, bind or execute ends the lambda with
    // false. With a count of 0, the lambda returns true without touching the statement.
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
    // The process id in the name keeps separate bench processes apart. Every SaveWorld in one
    // process uses the same folder, and each destructor removes it.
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
        // Matches the 160 x 90 capture picture written at the end of the constructor.
        settings->System.Save.ThumnailSize = {160, 90};
        IO::DataBaseManager::Config config;
        config.gameFolder = QV_GAME_DIR;
        config.saveFolder = folder.string() + "/";
        databases = std::make_unique<IO::DataBaseManager>(config);
        // Both databases are opened here, before the SaveManager below is created on the same
        // folder.
        databases->OpenSaveDataBase();
        databases->OpenHistoryDataBase();
        preference = std::make_unique<Variable::Preference>();
        variables = std::make_unique<Variable::VariableManager>();
        // Adds 200 play variables named var0 to var199, each holding its own index as its value.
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
        // Writes a flat 160 x 90 PNG at the capture path for saves to use as their thumbnail. If
        // encoding fails, no file is written, and any error from ReplaceFile is ignored.
        std::string png;
        const std::vector<uint32_t> pixels(160 * 90, 0xFF336699u);
        std::string error;
        if (Platform::ImageCodec::EncodePng(pixels.data(), 160, 90, 160 * 4, png))
            Platform::ReplaceFile(saves->GetCapturePath(), png, error);
    }
    ~SaveWorld()
    {
        // Releases the save manager, then sounds, then databases, all before the folder is
        // removed. The error_code overload keeps remove_all from throwing during destruction.
        saves.reset();
        sounds.reset();
        databases.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// A saved effect that runs for as long as it is shown.
class BenchEffect : public Effects::Effect {
public:
    // Never reports itself finished, so each instance stays in the object manager until the scene
    // is cleared; layer 2 matches the layer LoadWorld adds it on.
    void Initialize() override {}
    void Update() override {}
    void Draw() override {}
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 2; }
};
// The factory registers this name, and LoadWorld inserts it into the effect table with issave set
// to 1.
constexpr const char* kBenchEffect = "ベンチ効果";
const Utility::FactoryRegistrar<Effects::Effect> kRegisterBenchEffect(kBenchEffect,
                                                                      [] () -> Effects::Effect* { return new BenchEffect; });

// The delayed commands of the typical state, and its pictures as real object
// rows of a scene of the bench's own, rebuilt through the picture loaders.
class PictureScenario : public TypicalScenario {
public:
    // Keeps a reference to the scene, which must outlive this object; LoadWorld declares the scene
    // before the scenario for that reason.
    explicit PictureScenario(Scenes::Scene& scene) : m_scene(scene) {}
    bool SaveObjects(SQLite::Connection& connection, int id) override
    {
        return Scenario::PlayStateObjects::SaveObjects(connection, id, m_scene.GetObjectManager());
    }
    void ClearObjects() override
    {
        // Take must run before Clear so that the outgoing pictures are still held when the objects
        // are removed. ResumeFromPlayData releases them once the load has rebuilt the scene.
        if (holdPictures)
            m_hold.Take(m_scene.GetObjectManager());
        m_scene.GetObjectManager().Clear();
    }
    void LoadObjects(SQLite::Connection& connection, int id) override
    {
        Scenario::PlayStateObjects::LoadObjects(connection, id, m_scene.GetObjectManager());
    }
    void LoadEffects(SQLite::Connection& connection, int id) override
    {
        Scenario::SetCommand::DeserializeEffects(connection, id, m_scene);
    }
    bool ResumeFromPlayData() override
    {
        m_hold.Release();
        return true;
    }

    // Off: every load decodes its pictures anew, as one from the title
    // screen onto an empty scene does.
    bool holdPictures = true;

private:
    Scenes::Scene& m_scene;
    Scenario::PictureHold m_hold;
};

class BenchScene : public Scenes::Scene {};

// The typical state on screen: 10 objects with 6 animations (two
// backgrounds, an event picture, a character, six drifting petals), 2
// effects, 3 sounds, 200 play variables and 5 delayed commands, pictures from
// the demo, saved into slot 7.
struct LoadWorld {
    // Declared first, so graphics exist before the boards, effects and scene that draw with them,
    // and are destroyed last.
    std::unique_ptr<Drawing::DirectXGraphics> graphics = std::make_unique<Drawing::DirectXGraphics>();
    std::unique_ptr<Drawing::TextureBoardManager> boards;
    Effects::EffectManager effects;
    SaveWorld world;
    BenchScene scene;
    PictureScenario scenario{scene};
    bool ready = false;

    LoadWorld()
    {
        // On failure, ready stays false and RunLoadSlot skips the benchmark.
        if (!graphics->Initialize(nullptr, 1024, 576))
            return;
        boards = std::make_unique<Drawing::TextureBoardManager>();
        effects.Initialize();
        SQLite::Connection game;
        // An in-memory game database with one effect row, just enough for LoadFlags to know the
        // bench effect.
        if (!game.Open(":memory:") ||
            !game.Execute(std::string("CREATE TABLE effect (name TEXT, issave INTEGER, isexchange INTEGER, isskip "
                                      "INTEGER); INSERT INTO effect VALUES ('") +
                          kBenchEffect + "', 1, 0, 0);"))
            return;
        effects.LoadFlags(game);
        // This must happen before SaveToSlot below, or the slot would hold TypicalScenario's rows
        // instead of the scene's objects.
        world.saves->SetParticipant(&scenario);

        Objects::ObjectManager& objects = scene.GetObjectManager();
        Scenario::SetCommand set;
        Scenario::AccessoryCommand accessories;
        // Each load is tried only while every earlier one has returned an object, so one missing
        // demo picture leaves placed false.
        bool placed = Scenario::SetCommand::LoadBackground("demo_bg.png", 0, 0, 0, &objects, 255) != nullptr &&
                      Scenario::SetCommand::LoadBackground("bg_night.jpg", 1, 1024, 0, &objects, 255) != nullptr &&
                      Scenario::SetCommand::LoadEventImage("ev01a.png", 14, 0, &objects) != nullptr &&
                      Scenario::SetCommand::LoadCharacter(&objects, "girl", set, 9, 0, true) != nullptr;
        for (int i = 0; i < 6; ++i)
            placed = placed && Scenario::AccessoryCommand::LoadAccessory(accessories, &objects, 0, "petal", 16, true,
                                                                         100 * i, true, 40, 1.0f, 0.5f, "", "") !=
                                   nullptr;
        // Adds two bench effects, with arguments "a" and "b", on layer 2; their results are not
        // checked.
        for (const char* argument : {"a", "b"})
            objects.Add(effects.CreateEffect(kBenchEffect, "", argument, &scene), 2);
        // ready is set only when every picture was placed and slot 7 was written.
        ready = placed && world.saves->SaveToSlot(7);
    }
    ~LoadWorld()
    {
        // Detaches the participant and clears the scene's objects while graphics, effects and the
        // save world still exist; the members are destroyed afterwards in reverse order.
        world.saves->SetParticipant(nullptr);
        scene.GetObjectManager().Clear();
    }
};

void RunLoadSlot(benchmark::State& state, bool holdPictures)
{
    LoadWorld load;
    if (!load.ready) {
        state.SkipWithError("the typical state could not be saved");
        return;
    }
    // Set after construction, so the save into slot 7 is the same for both variants, and only the
    // loads differ.
    load.scenario.holdPictures = holdPictures;
    for (auto _ : state)
        if (!load.world.saves->LoadSlot(7))
            state.SkipWithError("load failed");
}

// A load over the page on screen (the save screen over the scenario, a quick
// load): the pictures that come back are shared.
void LoadSlot(benchmark::State& state) { RunLoadSlot(state, true); }
BENCHMARK(LoadSlot)->Name("load.slot.ms")->Unit(benchmark::kMillisecond);

// The same state with every picture decoded anew.
void LoadSlotFresh(benchmark::State& state) { RunLoadSlot(state, false); }
BENCHMARK(LoadSlotFresh)->Name("load.slot.fresh.ms")->Unit(benchmark::kMillisecond);

// Each iteration saves one history return point. Once the next id passes 600, the history is
// deleted and the id reset, so the database stays bounded. That cleanup runs inside the timed
// loop.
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
    // Each iteration overwrites slot 7 with TypicalScenario's fixed rows and the capture
    // thumbnail.
    for (auto _ : state)
        if (!world.saves->SaveToSlot(7))
            state.SkipWithError("save failed");
}
BENCHMARK(SaveSlot)->Name("save.slot.ms")->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The end of a 200-letter page in the dialogue window: its backlog record
// and its return point with the typical state, as the page-end tag leaves
// them to the window's state source.
struct PageEndWorld {
    SaveWorld world;
    Scenario::HistoryManager history;
    Scenario::ScenarioConductor conductor;
    Objects::TextBox box;

    PageEndWorld()
    {
        box.name = "dialogue";
        // The box reports its page state to the conductor, which stands in as the window's state
        // source.
        box.source = &conductor;
        const std::string letters = "朝の光が、カーテンのすき間から差しこんでいた。目覚まし時計の針は、もう十時を指している。";
        const std::vector<std::string> characters = Objects::SplitCharacters(letters);
        // Cycles through the sentence's characters, wrapping with the modulo, until the body holds
        // 200 letters.
        for (size_t k = 0; box.body.GetLetterCount() < 200; ++k)
            box.body.Text::AppendLetter(characters[k % characters.size()], "メイリオ24", 0xFFFFFFFFu, 1, 1,
                                        0xFFFFFFFFu, 0xFF000000u, 0xFF402010u);
        box.speakerName = "少女";
        box.pageVoice = "A0001";
        box.pageScriptFile = "demo_01";
        box.pageScriptLine = 17;
    }
    // The database grows without end in a long game; a load or the title
    // empties it.
    void EmptyNow()
    {
        // Empties the backlog records that each page end adds.
        history.Clear();
    }
    int64_t HistoryBytes()
    {
        SQLite::Connection& db = world.databases->GetHistoryDataBase();
        auto count = db.Prepare("PRAGMA page_count");
        auto size = db.Prepare("PRAGMA page_size");
        if (count == nullptr || size == nullptr || !count->Step() || !size->Step())
            return 0;
        return count->GetColumnInt64(0) * size->GetColumnInt64(0);
    }
};

} // namespace

void PageEnd(benchmark::State& state)
{
    PageEndWorld page;
    for (auto _ : state) {
        page.box.OnPageEnd();
        // Clears the backlog every 100 records with timing paused, so the cost of clearing stays
        // out of the figure.
        if (page.history.GetCount() >= 100) {
            state.PauseTiming();
            page.EmptyNow();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(PageEnd)->Name("scenario.page_end.ms")->Unit(benchmark::kMillisecond);

void CheckpointGrowth(benchmark::State& state)
{
    PageEndWorld page;
    constexpr int kPages = 200;
    for (auto _ : state) {
        // Emptying and then running VACUUM shrinks the file first, so before measures a compacted
        // database.
        page.EmptyNow();
        page.world.databases->GetHistoryDataBase().Execute("VACUUM");
        const int64_t before = page.HistoryBytes();
        for (int k = 0; k < kPages; ++k)
            page.box.OnPageEnd();
        // Growth per page in kB: for example, 409600 bytes over 200 pages gives 2048 bytes,
        // printed as 2 kB.
        Bench::Figure("backlog.checkpoint.kb", static_cast<double>(page.HistoryBytes() - before) / kPages / 1024.0,
                      "kB");
    }
}
BENCHMARK(CheckpointGrowth)->Name("backlog.checkpoint_200_pages.ms")->Unit(benchmark::kMillisecond)->Iterations(1);
