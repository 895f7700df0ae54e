#include <benchmark/benchmark.h>

#include "debug/DebugManager.h"

// The cost of a log call with no window and no sink attached: failure paths
// that log every frame must stay cheap.
static void LogDropped(benchmark::State& state)
{
    for (auto _ : state)
        Debug::DebugManager::Log("Draw: clear failed.\n");
}
BENCHMARK(LogDropped)->Name("debug.log_dropped.ns");
