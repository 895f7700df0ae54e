// The extras' galleries on the demo game started in-process, each figure one
// player action up to the frame drawn after it:
// replay.start.ms: a click on a book to the replay's first drawn frame (the
// scene, its windows, the script's first chunk). Goal: at most 100 ms,
// under the cross-fade.
// screen.voice.volume.ms: a volume click in the voice gallery (background,
// standing character, five title strips) and its frame. Goal: at most 16 ms.
// screen.memory.page.ms: a page of ten vertical full-width side-story
// titles and its frame. Goal: at most 8 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchGameView.h"
#include "controls/Button.h"
#include "data/SystemVariableManager.h"
#include "scenario/ScenarioScene.h"
#include "scene/SceneManager.h"
#include "screens/SpecialBookScene.h"
#include "screens/SpecialSubScenarioScene.h"
#include "screens/SpecialVoiceScene.h"
#include "util/StringUtility.h"

namespace {

// A gallery made current on a started engine, its first frame drawn.
template <class T> T* OpenGallery(Scenes::SceneManager& manager, const std::string& name)
{
    auto* gallery = dynamic_cast<T*>(manager.CreateScene(name));
    if (gallery == nullptr)
        return nullptr;
    manager.SetCurrentScene(gallery);
    manager.DeleteOtherScenes();
    manager.Update();
    manager.Draw();  // the device's first frame draws nothing
    manager.Draw();
    return gallery;
}

template <class Action> void TimeFrames(benchmark::State& state, Scenes::SceneManager& manager, Action action)
{
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        action();
        manager.Draw();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
}

void ReplayStart(benchmark::State& state)
{
    Bench::GameView view(QV_GAME_DIR, "replay");
    Scenes::SceneManager manager;
    manager.Initialize();
    Variable::SystemVariableManager::GetInstance()->SetValue("book01", 1);
    auto* gallery = OpenGallery<Scenes::SpecialBookScene>(manager, "SpecialBookScene");
    if (!view.loaded || gallery == nullptr || gallery->GetEntries().empty()) {
        state.SkipWithError("no book gallery");
        manager.Finalize();
        return;
    }
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        gallery->OnBookClicked(gallery->GetEntries()[0].get());
        manager.Update();
        manager.Draw();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        auto* replay = dynamic_cast<Scenes::ScenarioScene*>(manager.GetCurrentScene());
        if (replay == nullptr || replay == static_cast<Scenes::Scene*>(gallery)) {
            state.SkipWithError("no replay");
            break;
        }
        replay->ExitScenario();
        manager.Update();
    }
    manager.Finalize();
}
BENCHMARK(ReplayStart)->Name("replay.start.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void VoiceVolume(benchmark::State& state)
{
    Bench::GameView view(QV_GAME_DIR, "voice");
    Scenes::SceneManager manager;
    manager.Initialize();
    auto* gallery = OpenGallery<Scenes::SpecialVoiceScene>(manager, "SpecialVoiceScene");
    auto* volume = gallery != nullptr ? dynamic_cast<Controls::Button*>(gallery->GetLayout().FindChild("sp_voice_VOL1"))
                                      : nullptr;
    if (!view.loaded || volume == nullptr || gallery->GetStandingPicture() == nullptr) {
        state.SkipWithError("no voice gallery with a volume");
        manager.Finalize();
        return;
    }
    TimeFrames(state, manager, [&] { gallery->OnVolumeClicked(volume); });
    manager.Finalize();
}
BENCHMARK(VoiceVolume)->Name("screen.voice.volume.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

void MemoryPage(benchmark::State& state)
{
    Bench::GameView view(QV_GAME_DIR, "memory");
    Scenes::SceneManager manager;
    manager.Initialize();
    for (int n = 1; n <= 10; ++n)
        Variable::SystemVariableManager::GetInstance()->SetValue(Utility::AppendTwoDigits("sub", n), 1);
    auto* list = OpenGallery<Scenes::SpecialSubScenarioScene>(manager, "SpecialSubScenarioScene");
    if (!view.loaded || list == nullptr || list->GetRecordCount() < 10) {
        state.SkipWithError("no side-story list of ten stories");
        manager.Finalize();
        return;
    }
    TimeFrames(state, manager, [&] { list->ShowPage(0); });
    manager.Finalize();
}
BENCHMARK(MemoryPage)->Name("screen.memory.page.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

} // namespace
