#include <benchmark/benchmark.h>

#include <string>

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "input/InputManager.h"
#include "objects/Object.h"
#include "objects/ObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace {

// An effect still running: the per-frame removal asks it and keeps it.
class RunningEffect : public Effects::Effect {
public:
    explicit RunningEffect(int layer) : m_layer(layer) {}
    void Initialize() override {}
    void Update() override {}
    void Draw() override {}
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return m_layer; }

private:
    int m_layer;
};

// The frame's removal of finished effects over a busy scene: 300 objects on
// the 25 layers, 20 of them running effects.
void RemoveFinished(benchmark::State& state)
{
    Input::InputManager input;
    Scenes::SceneManager scenes;
    Effects::EffectManager effects;
    auto* scene = new Scenes::Scene();
    scenes.SetCurrentScene(scene);
    Objects::ObjectManager& objects = scene->GetObjectManager();
    for (int i = 0; i < 300; ++i) {
        const int layer = i % Objects::ObjectManager::LayerCount;
        Objects::Object* object = i % 15 == 0 ? new RunningEffect(layer) : new Objects::Object();
        object->name = "obj" + std::to_string(i);
        objects.Add(object, layer);
    }
    for (auto _ : state)
        effects.RemoveFinished();
}
BENCHMARK(RemoveFinished)->Name("effects.remove_finished.us")->Unit(benchmark::kMicrosecond);

} // namespace
