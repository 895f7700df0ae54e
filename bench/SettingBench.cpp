#include <benchmark/benchmark.h>

#include "data/SettingManager.h"

namespace {

// The one read of the settings at start-up: the demo's inverted "pf.dat",
// decoded in memory and parsed into the fourteen blocks.
void SettingsLoad(benchmark::State& state)
{
    Setting::SettingManager settings;
    for (auto _ : state) {
        if (!settings.Load(QV_GAME_DIR)) {
            state.SkipWithError("the demo's settings did not load");
            break;
        }
        benchmark::DoNotOptimize(settings.System.GameFps);
    }
}
BENCHMARK(SettingsLoad)->Name("settings.load.us")->Unit(benchmark::kMicrosecond);

} // namespace
