// screen.config.apply.ms: one click on the settings screen's music bar, which
// writes the whole preference, the voice switches and the read marks (20,000
// on disk) to the save database and applies the volumes, on the demo game
// started in-process. Goal: at most 100 ms, as the player clicks the bar
// repeatedly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchGameView.h"
#include "bench/BenchReadMarks.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "scenario/AlreadyReadTextManager.h"
#include "scene/SceneManager.h"
#include "screens/ConfigScene.h"

namespace {

constexpr int kMarks = 20000;

void ConfigApply(benchmark::State& state)
{
    Bench::GameView view(QV_GAME_DIR, "screens");
    if (!view.loaded) {
        state.SkipWithError("the demo's settings cannot be read");
        return;
    }
    Scenes::SceneManager manager;
    manager.Initialize();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    Scenario::AlreadyReadTextManager* marks = Scenario::AlreadyReadTextManager::GetInstance();
    if (databases == nullptr || marks == nullptr || !Bench::StoreReadMarks(databases->GetSaveDataBase(), kMarks)) {
        state.SkipWithError("the save database cannot be filled");
        manager.Finalize();
        return;
    }
    marks->Load(databases->GetSaveDataBase());
    auto* config = dynamic_cast<Scenes::ConfigScene*>(manager.CreateScene("ConfigScene"));
    if (config == nullptr) {
        state.SkipWithError("no settings screen");
        manager.Finalize();
        return;
    }
    config->Initialize();
    manager.ClearPendingInitialization();
    int step = 0;
    for (auto _ : state) {
        Controls::Button* button = config->GetBar(Scenes::ConfigScene::BgmBar).GetButton(3 + (step++ % 2));
        if (button == nullptr) {
            state.SkipWithError("the music bar has no buttons");
            break;
        }
        const auto begin = std::chrono::steady_clock::now();
        button->Click();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    manager.Finalize();
}
BENCHMARK(ConfigApply)->Name("screen.config.apply.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace
