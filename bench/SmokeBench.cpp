// The keyframed smoke effect on the frame the program really draws.
// Figure: effect.smoke.frame.ms, one update and draw of "煙" alone at its
// 16th update (all eight puffs and the white flash on screen) with the demo's
// pictures at 1024 x 576, every frame composed and shown in full, one thread.
#include "bench/EffectFrame.h"

namespace {

void SmokeFrame(benchmark::State& state)
{
    Bench::EffectFrame(state, "煙", "", 15);
}
BENCHMARK(SmokeFrame)->Name("effect.smoke.frame.ms")->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
