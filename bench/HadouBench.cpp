// The shock waves on the frame the program really draws.
// Figures: effect.hadou.frame.ms, one update and draw of "波動" alone with
// "100;100;10" at its 130th update, the clock moving 101 ms an update (a wave
// in each of updates 1 to 10), when the ten waves each cover the screen;
// effect.hadou100.frame.ms the same with "100;100;100", a hundred waves at
// once. The demo's pictures at 1024 x 576, every frame composed and shown in
// full, one thread.
#include <cstdint>
#include <string>

#include "bench/EffectFrame.h"
#include "platform/Clock.h"

namespace {

uint32_t g_now = 0;
uint32_t Now() { return g_now; }

void HadouFrame(benchmark::State& state, const std::string& argument)
{
    Platform::SetClockSource(&Now);
    Bench::EffectFrame(
        state, "波動", argument, 129, [] { g_now = 1000; }, [] { g_now += 101; });
    Platform::SetClockSource(nullptr);
}
BENCHMARK_CAPTURE(HadouFrame, ten, std::string("100;100;10"))
    ->Name("effect.hadou.frame.ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK_CAPTURE(HadouFrame, hundred, std::string("100;100;100"))
    ->Name("effect.hadou100.frame.ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
