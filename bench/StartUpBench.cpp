// startup.ms: SceneManager::Initialize on the demo game, as every start after
// the first finds it (the save database exists), with the demo's own scenes
// registered so that the start scene and its music are really made. The five
// services of the game view stand around it, as in the program; the shutdown
// that follows each start is not timed. Goal: at most 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchGameView.h"
#include "scene/SceneManager.h"

namespace {

void StartUp(benchmark::State& state)
{
    Bench::GameView view(QV_GAME_DIR, "startup");
    if (!view.loaded) {
        state.SkipWithError("the demo's settings cannot be read");
        return;
    }
    // The first run makes the save database; the figure is for the later ones.
    {
        Scenes::SceneManager first;
        first.Initialize();
        first.Finalize();
    }
    for (auto _ : state) {
        Scenes::SceneManager manager;
        const auto begin = std::chrono::steady_clock::now();
        manager.Initialize();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (manager.GetCurrentScene() == nullptr)
            state.SkipWithError("no start scene");
        manager.Finalize();
    }
}
BENCHMARK(StartUp)->Name("startup.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace
