/*
 * Checks the engine's numbered start-up and shutdown step tables against a table of expected
 * service lifetimes, on the demo game with its own save folder. Each test brings the engine up and
 * down through a scene manager's Initialize and Finalize, and a step observer looks at every step
 * as it happens. The observer compares the live singletons with kServices and records what has
 * turned on, such as the first scene, input listening and preference values read from disk. Other
 * tests check the step numbering, the input listener order and channel gains after start-up, and
 * which stored data survives a restart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/BgmManager.h"
#include "audio/SoundManager.h"
#include "data/AchievementManager.h"
#include "data/DataBaseManager.h"
#include "data/EventGraphicManager.h"
#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "data/TipsManager.h"
#include "data/VariableManager.h"
#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "input/MouseDecorater.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/CommandManager.h"
#include "scene/EngineServices.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/DemoGameHome.h"
#include "tests/support/TestSupport.h"

namespace {

using Phase = Scenes::EngineServices::Phase;
constexpr int kNever = 99;

template <class T>
bool Alive()
{
    // A service counts as alive exactly while its singleton accessor returns non-null.
    return T::GetInstance() != nullptr;
}

// A service and the steps that create and delete it; the five of the game
// view exist before the start-up and after the shutdown.
struct Service {
    // Compared by value against the observer's names, so it must match the strings Expected
    // filters on.
    const char* name;
    // One Alive<T> instantiation per service, so the table can probe each singleton without
    // knowing its type.
    bool (*alive)();
    int created;  // start-up step
    int deleted;  // shutdown step
};

// The five services with step 0 and kNever stay expected at every step of both phases. A deleted
// step lower than the created step is not a contradiction, because the two phases number their
// steps separately.
const std::vector<Service> kServices = {
    {"IO::FileManager", &Alive<IO::FileManager>, 0, kNever},
    {"Setting::SettingManager", &Alive<Setting::SettingManager>, 0, kNever},
    {"Drawing::DirectXGraphics", &Alive<Drawing::DirectXGraphics>, 0, kNever},
    {"Input::InputManager", &Alive<Input::InputManager>, 0, kNever},
    {"Scenes::SceneManager", &Alive<Scenes::SceneManager>, 0, kNever},
    {"Scenario::CommandManager", &Alive<Scenario::CommandManager>, 4, 17},
    {"IO::DataBaseManager", &Alive<IO::DataBaseManager>, 5, 24},
    {"IO::SaveManager", &Alive<IO::SaveManager>, 6, 23},
    {"Variable::Preference", &Alive<Variable::Preference>, 7, 23},
    {"Variable::PlayData", &Alive<Variable::PlayData>, 8, 18},
    {"IO::PackedFileManager", &Alive<IO::PackedFileManager>, 9, 22},
    {"Audio::SoundManager", &Alive<Audio::SoundManager>, 10, 20},
    {"Audio::BgmManager", &Alive<Audio::BgmManager>, 11, 19},
    {"Drawing::TextureBoardManager", &Alive<Drawing::TextureBoardManager>, 12, 18},
    {"Variable::SystemVariableManager", &Alive<Variable::SystemVariableManager>, 13, 16},
    {"Variable::VariableManager", &Alive<Variable::VariableManager>, 14, 16},
    {"Debug::DebugManager", &Alive<Debug::DebugManager>, 15, 21},
    {"Scenario::AlreadyReadTextManager", &Alive<Scenario::AlreadyReadTextManager>, 16, 16},
    {"Input::MouseDecorater", &Alive<Input::MouseDecorater>, 19, 12},
    {"GameData::AchievementManager", &Alive<GameData::AchievementManager>, 20, 11},
    {"Effects::EffectManager", &Alive<Effects::EffectManager>, 21, 14},
    {"GameData::TipsManager", &Alive<GameData::TipsManager>, 22, 13},
    {"GameData::EventGraphicManager", &Alive<GameData::EventGraphicManager>, 23, 13},
};

// Names come out in table order, so the vector equality with Expected also compares order, and
// both walk kServices the same way.
std::vector<std::string> AliveNow()
{
    std::vector<std::string> names;
    for (const Service& service : kServices)
        if (service.alive())
            names.push_back(service.name);
    return names;
}

// The services expected after a step; the packed-file manager only when the
// game is packed.
std::vector<std::string> Expected(Phase phase, int step, bool packed)
{
    std::vector<std::string> names;
    for (const Service& service : kServices) {
        if (!packed && std::string(service.name) == "IO::PackedFileManager")
            continue;
        // Start-up keeps services created at or before the step; shutdown keeps those deleted
        // after it. At start-up step 5 that gives the five view services plus CommandManager (4)
        // and DataBaseManager (5). At shutdown step 17 CommandManager (deleted 17) has gone, while
        // PlayData (18) is still there.
        if (phase == Phase::StartUp ? service.created <= step : service.deleted > step)
            names.push_back(service.name);
    }
    return names;
}

// The engine as the game view starts it, on the demo game with a save
// folder of its own: the five services of the view, then the tables.
class StartUpTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rest of SetUp and every test read the settings, so a failed load stops the test
        // here.
        ASSERT_TRUE(m_game.SettingsLoaded());
        // 1024 by 576 with a null window handle; the graphics and input singletons live as fixture
        // members, so they outlast each scene manager.
        m_graphics.Initialize(nullptr, 1024, 576);
        m_input.Initialize();
    }

    Setting::SettingManager& Settings() { return *Setting::SettingManager::GetInstance(); }
    std::string SavePath() const { return m_game.SavePath(); }
    // A start scene of the engine's own base class under the game's start name.
    void RegisterStartScene(Scenes::SceneManager& manager)
    {
        // The creator makes a plain Scenes::Scene, so the first scene exists without depending on
        // any game screen class.
        manager.AddSceneCreator(Settings().System.StartSceneName, []() -> Scenes::Scene* { return new Scenes::Scene; });
    }
    void FirstRun()
    {
        // One start-up and shutdown before the test proper; afterwards the tests open the save
        // database at SavePath and edit its tables.
        Scenes::SceneManager manager;
        manager.Initialize();
        manager.Finalize();
    }

    Testing::DemoGameHome m_game;
    Drawing::DirectXGraphics m_graphics;
    Input::InputManager m_input;
};

class EveryStepAtItsPlace : public StartUpTableTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryStepAtItsPlace, ServicesComeAndGoInTheTablesOrder)
{
    // 0 runs the game loose and 1 packed; Expected drops the packed-file manager when the value is
    // 0.
    const int pack = GetParam();
    FirstRun();
    {
        // Stores that make each shutdown step visible on disk.
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(SavePath()));
        // Rows 100 and 104 and lastquicksaveid 104 are the quick-save state that shutdown must
        // clear. Row 3 is a player slot that must stay, and messagespeed 3 lets the marks see when
        // the preference has been read.
        ASSERT_TRUE(file.Execute("UPDATE systemdata SET lastquicksaveid = 104, messagespeed = 3;"
                                 "INSERT INTO playdata (id) VALUES (3), (100), (104);"));
    }
    // Set after FirstRun and before Initialize, so only the measured start-up sees the pack
    // setting.
    Settings().System.Pack = pack;

    auto manager = std::make_unique<Scenes::SceneManager>();
    RegisterStartScene(*manager);
    // The lambdas capture this raw pointer, while manager itself is reset at the end of the test.
    Scenes::SceneManager* scenes = manager.get();
    std::vector<std::string> seen;
    struct Marks {
        int step;
        bool scene, listening, preferenceRead;
        int deviceReady;
    };
    std::vector<Marks> marks;
    // Each call comes after a step has run; the marks show this, because the scene appears at step
    // 24 and the alive set includes services created at that step.
    scenes->GetServices().SetStepObserver([&](Phase phase, const Scenes::EngineServices::Step& step) {
        seen.push_back(std::string(phase == Phase::StartUp ? "start " : "stop ") + std::to_string(step.number));
        EXPECT_EQ(AliveNow(), Expected(phase, step.number, pack != 0))
            << (phase == Phase::StartUp ? "start-up" : "shutdown") << " step " << step.number << " " << step.service;
        if (phase == Phase::StartUp) {
            const Variable::Preference* preference = Variable::Preference::GetInstance();
            // listening needs exactly one mouse and one keyboard registration of the manager.
            // preferenceRead also needs the value 3 written above, so a preference still holding
            // defaults does not count.
            marks.push_back({step.number, scenes->GetCurrentScene() != nullptr,
                             m_input.MouseListenerCount(scenes) == 1 && m_input.KeyboardListenerCount(scenes) == 1,
                             preference != nullptr && preference->messagespeed == 3, scenes->GetDeviceReady()});
        }
    });

    scenes->Initialize();
    // Start-up: each mark turns at its own step.
    ASSERT_EQ(marks.size(), 28u);
    for (const Marks& m : marks) {
        EXPECT_EQ(m.scene, m.step >= 24) << m.step;
        EXPECT_EQ(m.listening, m.step >= 25) << m.step;
        EXPECT_EQ(m.preferenceRead, m.step >= 18) << m.step;
        // The device-ready flag reads 1 through step 26 and 0 from step 27 on.
        EXPECT_EQ(m.deviceReady, m.step < 27 ? 1 : 0) << m.step;
    }
    EXPECT_EQ(scenes->GetParrySe(), std::vector<std::string>{"se_rain"});

    // Shutdown: the stores first, in their order, while every database is open.
    std::vector<std::string> stores;
    // Writes one return point to the history database; the observer below counts it as "return
    // points 1" until step 15 removes it.
    IO::SaveManager::GetInstance()->SaveHistory();
    // Replacing the observer ends the recording into seen, which therefore holds only the 28
    // start-up entries checked at the end.
    scenes->GetServices().SetStepObserver([&](Phase phase, const Scenes::EngineServices::Step& step) {
        EXPECT_EQ(AliveNow(), Expected(phase, step.number, pack != 0)) << "shutdown step " << step.number;
        // Only shutdown steps 1 to 15 are sampled, and the expected list below is built for those
        // same steps.
        if (step.number > 15)
            return;
        const long long quick =
            Testing::QueryFileInt(SavePath(), "SELECT count(*) FROM playdata WHERE id BETWEEN 100 AND 200");
        const long long stored = Testing::QueryFileInt(SavePath(), "SELECT lastquicksaveid FROM systemdata");
        auto points = IO::DataBaseManager::GetInstance()->GetHistoryDataBase().Prepare(
            "SELECT count(*) FROM playdata WHERE id >= 500");
        // -1 marks a statement that failed to prepare or returned no row, so either case shows up
        // in the mismatch message.
        const long long returnPoints = points != nullptr && points->Step() ? points->GetColumnInt(0) : -1;
        stores.push_back(std::to_string(step.number) + ": quick " + std::to_string(quick) + ", last " +
                         std::to_string(stored) + ", return points " + std::to_string(returnPoints));
    });
    scenes->Finalize();
    std::vector<std::string> expected;
    // Step 1 stops the system-data writer; the quick saves go at 2.
    for (int step = 1; step <= 15; ++step)
        expected.push_back(std::to_string(step) + ": quick " + (step >= 2 ? "0" : "2") + ", last " +
                           (step >= 3 ? "0" : "104") + ", return points " + (step >= 15 ? "0" : "1"));
    EXPECT_EQ(stores, expected);
    // The player's slot stays.
    EXPECT_EQ(Testing::DumpFile(SavePath(), "SELECT id FROM playdata ORDER BY id"), "3|\n");
    // Only the five services of the game view outlive the shutdown.
    EXPECT_EQ(AliveNow(), Expected(Phase::ShutDown, kNever - 1, false));
    EXPECT_EQ(scenes->GetScenes().size(), 0u);
    EXPECT_EQ(m_input.MouseListenerCount(scenes), 0u);
    // Destroying the manager here must not run any start-up step again, or seen would grow past
    // 28.
    manager.reset();
    ASSERT_EQ(seen.size(), 28u);
    EXPECT_EQ(seen.front(), "start 1");
    EXPECT_EQ(seen[27], "start 28");
}

// The names give the test instances readable suffixes instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Pack, EveryStepAtItsPlace, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param != 0 ? "Packed" : "Loose"; });

TEST_F(StartUpTableTest, TheTablesNumberEveryStepOnceInOrder)
{
    for (const auto* table : {&Scenes::EngineServices::StartUpSteps(), &Scenes::EngineServices::ShutDownSteps()}) {
        for (size_t i = 0; i < table->size(); ++i) {
            // Numbers start at 1 with no gaps or repeats, and every step has a function to run.
            EXPECT_EQ((*table)[i].number, static_cast<int>(i) + 1);
            EXPECT_NE((*table)[i].run, nullptr);
        }
    }
    EXPECT_EQ(Scenes::EngineServices::StartUpSteps().size(), 28u);
    EXPECT_EQ(Scenes::EngineServices::ShutDownSteps().size(), 24u);
}

// The object managers that exist before the scene manager starts listening
// (its overlay's and the first scene's) hear each event first, and nothing
// listens after the shutdown; the channels
// get the gains of the stored volume steps.
TEST_F(StartUpTableTest, ListenerOrderAndChannelGainsAfterStartUp)
{
    FirstRun();
    {
        SQLite::Connection file;
        ASSERT_TRUE(file.Open(SavePath()));
        // Distinct volume steps for the three channels, so a gain taken from the wrong column
        // would fail.
        ASSERT_TRUE(file.Execute("UPDATE systemdata SET bgmvolume = 1, sevolume = 4, voicevolume = 6;"));
    }
    Scenes::SceneManager manager;
    RegisterStartScene(manager);
    manager.Initialize();
    ASSERT_NE(manager.GetCurrentScene(), nullptr);
    // The overlay and the scene's object manager come before the manager itself, so they receive
    // each event first.
    const std::vector<Input::IMouseListener*> mouse = {&manager.GetOverlay(),
                                                       &manager.GetCurrentScene()->GetObjectManager(), &manager};
    EXPECT_EQ(m_input.GetMouseListeners(), mouse);
    const std::vector<Input::IKeyboardListener*> keyboard = {
        &manager.GetOverlay(), &manager.GetCurrentScene()->GetObjectManager(), &manager};
    EXPECT_EQ(m_input.GetKeyboardListeners(), keyboard);

    Audio::SoundManager* sound = Audio::SoundManager::GetInstance();
    ASSERT_NE(sound, nullptr);
    // Each channel's gain is the VolumeTable entry at that channel's stored step.
    EXPECT_DOUBLE_EQ(sound->GetChannelGain(Audio::Bgm), Variable::VolumeTable[1]);
    EXPECT_DOUBLE_EQ(sound->GetChannelGain(Audio::Se), Variable::VolumeTable[4]);
    EXPECT_DOUBLE_EQ(sound->GetChannelGain(Audio::Voice), Variable::VolumeTable[6]);
    manager.Finalize();
    // After Finalize the keyboard list is empty, with no registrations left behind.
    EXPECT_TRUE(m_input.GetKeyboardListeners().empty());
}

// What a run changed is found by the next; what must not outlive a run
// (quick saves, return points) is gone.
TEST_F(StartUpTableTest, ARestartFindsTheStoresAndNoQuickSavesOrReturnPoints)
{
    FirstRun();
    {
        Scenes::SceneManager manager;
        manager.Initialize();
        IO::SaveManager* saves = IO::SaveManager::GetInstance();
        ASSERT_NE(saves, nullptr);
        // Two quick saves followed by a history save; the preference then records 102 as the last
        // quick-save id.
        ASSERT_TRUE(saves->SaveToSlot(IO::SaveManager::GetQuickSaveId()));
        ASSERT_TRUE(saves->SaveToSlot(IO::SaveManager::GetQuickSaveId()));
        ASSERT_TRUE(saves->SaveHistory());
        EXPECT_EQ(Variable::Preference::GetInstance()->lastquicksaveid, 102);

        Variable::Preference* preference = Variable::Preference::GetInstance();
        preference->messagespeed = 3;
        ASSERT_FALSE(preference->GetCharacterVoices().empty());
        preference->GetCharacterVoices().front().play = 0;
        Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance();
        ASSERT_TRUE(marks->ScanScript("demo_01"));
        marks->MarkRead("demo_01", 17);
        // Changes to the preference, a voice switch, a read mark and a system variable, all of
        // which the second run must find again.
        Variable::SystemVariableManager::GetInstance()->SetValue("tips_andon", 1);
        manager.Finalize();
    }
    // Quick saves (ids 100 and up) and the stored last quick-save id are gone from disk once the
    // first run has shut down.
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT count(*) FROM playdata WHERE id >= 100"), 0);
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT lastquicksaveid FROM systemdata WHERE id = 0"), 0);

    Scenes::SceneManager manager;
    manager.Initialize();
    EXPECT_EQ(Variable::Preference::GetInstance()->messagespeed, 3);
    EXPECT_EQ(Variable::Preference::GetInstance()->lastquicksaveid, 0);
    EXPECT_EQ(Variable::Preference::GetInstance()->GetCharacterVoices().front().play, 0);
    EXPECT_TRUE(Scenario::AlreadyReadTextManager::GetInstance()->IsRead("demo_01", 17));
    EXPECT_EQ(Variable::SystemVariableManager::GetInstance()->GetValue("tips_andon"), 1);
    // The second run finds neither the quick save 100 nor the return point 500, and history ids
    // start over from kFirstHistoryId.
    EXPECT_FALSE(IO::SaveManager::GetInstance()->Exists(100, IO::DataBaseManager::GetInstance()->GetSaveDataBase()));
    EXPECT_FALSE(IO::SaveManager::GetInstance()->Exists(500, IO::DataBaseManager::GetInstance()->GetHistoryDataBase()));
    EXPECT_EQ(IO::SaveManager::GetInstance()->GetNextHistoryId(), IO::SaveManager::kFirstHistoryId);
    manager.Finalize();
}

} // namespace
