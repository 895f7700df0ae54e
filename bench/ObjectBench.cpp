#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "objects/Object.h"
#include "objects/ObjectManager.h"

namespace {

// An object with a little per-frame work, like a drifting accessory.
class Drifter : public Objects::Object {
public:
    void Update() override
    {
        x += moveX;
        y += moveY;
    }
};

// A busy scene: 400 objects spread over the 25 layers.
void FillScene(Objects::ObjectManager& manager)
{
    for (int i = 0; i < 400; ++i) {
        auto* object = new Drifter;
        object->name = "obj" + std::to_string(i);
        object->moveX = 0.5f;
        manager.Add(object, i % Objects::ObjectManager::LayerCount);
    }
}

// One update pass of a busy scene.
void UpdatePass(benchmark::State& state)
{
    Objects::ObjectManager manager;
    FillScene(manager);
    for (auto _ : state)
        manager.Update();
}
BENCHMARK(UpdatePass)->Name("objects.update.pass.ns")->Unit(benchmark::kNanosecond);

// Find by name in a busy scene (the last-added name: the longest walk).
void FindByName(benchmark::State& state)
{
    Objects::ObjectManager manager;
    FillScene(manager);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.Find("obj399"));
}
BENCHMARK(FindByName)->Name("objects.find.ns")->Unit(benchmark::kNanosecond);

// An object that marks itself and is deleted after the pass, with a new
// one added in its place: the steady churn of effects and fades.
void DeferredChurn(benchmark::State& state)
{
    Objects::ObjectManager manager;
    FillScene(manager);
    for (auto _ : state) {
        auto* object = new Drifter;
        manager.Add(object, 16);
        manager.RemoveLater(object);
        manager.ProcessDeletions();
    }
}
BENCHMARK(DeferredChurn)->Name("objects.add_remove.ns")->Unit(benchmark::kNanosecond);

} // namespace
