// The save screens on the demo game started in-process, each figure the
// time from the player's action to the drawn frame:
// screen.saveload.open.ms: the save screen made, initialised and drawn over
//   the scenario with all 100 slots saved (goal: at most 100 ms; it opens
//   under the cross-fade).
// screen.saveload.page.ms: one page button, ten rows and ten thumbnails
//   (goal: at most 16 ms).
// screen.saveload.save.ms: a save over a filled slot after its yes, with
//   20,000 read marks written back, to the refreshed page (goal: 120 ms).
// screen.quickload.open.ms: the quick-load list over 101 quick saves
//   (goal: at most 50 ms).
// screen.history.scroll.ms: one line down in a backlog of 1,000 records
//   (goal: at most 2 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchGameView.h"
#include "bench/BenchReadMarks.h"
#include "data/DataBaseManager.h"
#include "data/SaveManager.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"
#include "screens/HistoryScene.h"
#include "screens/QuickLoadScene.h"
#include "screens/SaveLoadScene.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point begin) { return std::chrono::duration<double>(Clock::now() - begin).count(); }

// The demo game with a scenario scene current and the saves of `ids` made
// from it.
class SaveWorld {
public:
    explicit SaveWorld(const char* tag) : view(QV_GAME_DIR, tag)
    {
        if (!view.loaded)
            return;
        manager.Initialize();
        scenario = dynamic_cast<Scenes::ScenarioScene*>(manager.CreateScene("VessaneScenarioScene"));
        if (scenario == nullptr)
            return;
        manager.ClearPendingInitialization();
        scenario->Initialize();
        manager.SetCurrentScene(scenario);
        ok = true;
    }
    ~SaveWorld() { manager.Finalize(); }
    bool SaveRange(int first, int last)
    {
        IO::SaveManager* saves = IO::SaveManager::GetInstance();
        if (saves == nullptr)
            return false;
        saves->SetParticipant(scenario);
        for (int id = first; id <= last; ++id)
            if (!saves->SaveToSlot(id))
                return false;
        return true;
    }
    template <class T> T* Open(const char* name)
    {
        auto* screen = dynamic_cast<T*>(manager.CreateScene(name));
        if (screen != nullptr)
            screen->SetParent(scenario);
        return screen;
    }
    void Close(Scenes::Scene* screen)
    {
        manager.QueueDeletion(screen);
        manager.DeletePendingScenes();
    }

    Bench::GameView view;
    Scenes::SceneManager manager;
    Scenes::ScenarioScene* scenario = nullptr;
    bool ok = false;
};

// A screen made, initialised and drawn over the scenario with the saves of
// the ids first to last present.
template <class Screen> void OpenScreen(benchmark::State& state, const char* name, int first, int last)
{
    SaveWorld world(name);
    if (!world.ok || !world.SaveRange(first, last)) {
        state.SkipWithError("the demo game cannot be saved");
        return;
    }
    for (auto _ : state) {
        const auto begin = Clock::now();
        auto* screen = world.Open<Screen>(name);
        world.manager.ClearPendingInitialization();
        screen->Initialize();
        screen->DrawScene();
        state.SetIterationTime(Seconds(begin));
        world.Close(screen);
    }
}

void SaveLoadOpen(benchmark::State& state) { OpenScreen<Scenes::SaveLoadScene>(state, "SaveLoadScene", 0, 99); }
BENCHMARK(SaveLoadOpen)->Name("screen.saveload.open.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void SaveLoadPage(benchmark::State& state)
{
    SaveWorld world("saveload-page");
    if (!world.ok || !world.SaveRange(0, 99)) {
        state.SkipWithError("the demo game cannot be saved");
        return;
    }
    auto* screen = world.Open<Scenes::SaveLoadScene>("SaveLoadScene");
    world.manager.ClearPendingInitialization();
    screen->Initialize();
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % Scenes::SaveLoadScene::PageCount;
        const auto begin = Clock::now();
        screen->ShowPage(page);
        screen->DrawScene();
        state.SetIterationTime(Seconds(begin));
    }
    world.Close(screen);
}
BENCHMARK(SaveLoadPage)->Name("screen.saveload.page.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

void SaveLoadSave(benchmark::State& state)
{
    SaveWorld world("saveload-save");
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance();
    if (!world.ok || databases == nullptr || marks == nullptr || !world.SaveRange(0, 9) ||
        !Bench::StoreReadMarks(databases->GetSaveDataBase(), 20000)) {
        state.SkipWithError("the demo game cannot be saved");
        return;
    }
    marks->Load(databases->GetSaveDataBase());
    auto* screen = world.Open<Scenes::SaveLoadScene>("SaveLoadScene");
    world.manager.ClearPendingInitialization();
    screen->Initialize();
    for (auto _ : state) {
        const auto begin = Clock::now();
        if (!screen->Save(3)) {
            state.SkipWithError("the save failed");
            break;
        }
        screen->Update();
        screen->DrawScene();
        state.SetIterationTime(Seconds(begin));
    }
    world.Close(screen);
}
BENCHMARK(SaveLoadSave)->Name("screen.saveload.save.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void QuickLoadOpen(benchmark::State& state) { OpenScreen<Scenes::QuickLoadScene>(state, "QuickLoadScene", 100, 200); }
BENCHMARK(QuickLoadOpen)->Name("screen.quickload.open.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void HistoryScroll(benchmark::State& state)
{
    SaveWorld world("history-scroll");
    Scenario::HistoryManager* history = Scenario::HistoryManager::GetInstance();
    if (!world.ok || history == nullptr) {
        state.SkipWithError("no backlog");
        return;
    }
    for (int i = 0; i < 1000; ++i)
        history->Add("一行目の文章と、二行目に続く少し長めの文章です。\n", i % 3 == 0 ? "A0001" : "", "葵", "bench", i);
    auto* screen = world.Open<Scenes::HistoryScene>("HistoryScene");
    world.manager.ClearPendingInitialization();
    screen->Initialize();
    screen->OnPageUp(nullptr);
    bool down = true;
    for (auto _ : state) {
        const auto begin = Clock::now();
        if (down)
            screen->OnLineDown(nullptr);
        else
            screen->OnLineUp(nullptr);
        screen->DrawScene();
        state.SetIterationTime(Seconds(begin));
        down = !down;
    }
    world.Close(screen);
}
BENCHMARK(HistoryScroll)->Name("screen.history.scroll.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

} // namespace
