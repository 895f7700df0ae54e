// Effects at their heaviest, on the frame the program really draws: the
// demo's full-screen background and a character at 1024 x 576, one drawing
// thread, every frame composed and shown in full, the clock moving 16 ms a
// frame; a frame is the scene's update and the drawn frame.
// Figures: effect.worst.frame.ms, the worst mean frame over every registered
// effect, each made with the heaviest arguments it accepts (counts, speeds
// and sizes at their limits) and timed from its first update until it ends,
// at most kFrames updates (the shock waves' whole run); the five slowest
// follow by name as effect.heaviest.<name>.frame.ms. effect.dim.direction,
// effect.blur and effect.dream: the steady frames of "薄暗く" with "上下",
// "ぼかし" and "夢世界改" once faded in; effect.hadou.heavy: the whole run of
// "波動" with "100;10;100".
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/BenchReport.h"
#include "data/FileManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "objects/ObjectManager.h"
#include "platform/Clock.h"
#include "platform/RasterDevice.h"
#include "scenario/commands/SetCommand.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace {

uint32_t g_now = 0;
uint32_t Now() { return g_now; }

constexpr int kW = 1024;
constexpr int kH = 576;
constexpr int kFrames = 600;
constexpr const char* kCharacterLayer = "立ち絵左";

struct Heaviest {
    const char* argument;
    const char* position;
    int frames = kFrames;
};

// The heaviest argument of every effect that takes one that changes its
// cost, and the position of the ones that need one; any other registered
// name runs on the character's layer with no argument.
const std::map<std::string_view, Heaviest>& HeaviestArguments()
{
    static const std::map<std::string_view, Heaviest> table = {
        // A wave every 100 ms, a hundred of them, swelling slowly enough that
        // nearly all are on screen at once: its whole run, about 25 s.
        {"波動", {"100;10;100", "", 1800}},
        // The slowest wipe with the widest soft edge.
        {"トランジション", {"night;rule_circle;1;128;Show", ""}},
        {"薄暗く", {"上下", ""}},
        {"キャラ光る", {"255", kCharacterLayer}},
        {"個別横揺れ", {"fast", kCharacterLayer}},
        {"個別縦揺れ", {"fast", kCharacterLayer}},
        {"横揺れ", {"fast", ""}},
        {"縦揺れ", {"fast", ""}},
        {"前揺れ", {"fast", ""}},
        {"画面揺らぎ", {"", "背景下"}},
        {"ぼかし", {"", "背景下"}},
        {"夢世界改", {"", "背景下"}},
        {"下火", {"", kCharacterLayer}},
        {"忍者", {"出現", kCharacterLayer}},
        {"常世開門", {"nomovie", ""}},
        {"キャラ上昇アイコン", {"葵", "中"}},
        {"背景行灯", {"bg_night", ""}},
        {"画面色フラッシュ", {"赤", ""}},
        {"雨", {"斜め", ""}},
        // Drops for ten seconds.
        {"雨ふりはじめ", {"10000", ""}},
        {"シルエット", {"兵士", ""}},
    };
    return table;
}

// The scene's objects update with it, as a scenario scene's do.
class BenchScene : public Scenes::Scene {
public:
    void Update() override
    {
        Scenes::Scene::Update();
        GetObjectManager().Update();
    }
};

// The demo's background and character at the game size, one drawing thread,
// the clock moving 16 ms a frame; effects run over them one at a time.
class EffectStage {
public:
    EffectStage()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        m_window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        Platform::SetClockSource(&Now);
        m_files = std::make_unique<IO::FileManager>(std::string(QV_GAME_DIR) + "/");
        m_graphics = std::make_unique<Drawing::DirectXGraphics>();
        m_graphics->Initialize(m_window, kW, kH);
        m_graphics->Reset();
        m_graphics->GetDevice()->SetThreadCount(1);
        m_boards = std::make_unique<Drawing::TextureBoardManager>();
        m_camera = std::make_unique<Drawing::Camera>();
        m_input = std::make_unique<Input::InputManager>();
        m_effects = std::make_unique<Effects::EffectManager>();
        m_scenes = std::make_unique<Scenes::SceneManager>();
        m_effects->Initialize();
        m_scene = new BenchScene();
        m_scenes->SetCurrentScene(m_scene);
    }
    ~EffectStage()
    {
        m_effects->ClearAll(m_scene);
        m_scenes->Finalize();
        m_scenes.reset();
        m_effects.reset();
        m_input.reset();
        m_camera.reset();
        m_boards.reset();
        m_graphics.reset();
        m_files.reset();
        Platform::SetClockSource(nullptr);
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The mean frame (the scene's update and the drawn frame) of the effect
    // made anew over the background and character, from update `from` until
    // it ends or `until` updates passed; -1 when it cannot be made.
    double MeanFrame(const std::string& name, const std::string& position, const std::string& argument, int from,
                     int until)
    {
        Objects::ObjectManager& objects = m_scene->GetObjectManager();
        m_effects->ClearAll(m_scene);
        objects.Clear();
        m_camera->SetScreen(kW, kH);
        g_now = 1000;
        Scenario::SetCommand::LoadBackground("bg_demo.png", Objects::ObjectManager::LayerIndex("背景下"), 0, 0,
                                             &objects, 255);
        Scenario::SetCommand::LoadCharacter(&objects, "girl", m_set, Objects::ObjectManager::LayerIndex(kCharacterLayer),
                                            0, true);
        Effects::Effect* effect = m_effects->CreateEffect(name, position, argument, m_scene);
        if (effect == nullptr || !Effects::Effect::AddToLayer(effect))
            return -1;
        Platform::RasterDevice* device = m_graphics->GetDevice();
        Drawing::Screen* screen = m_graphics->GetScreen();
        double total = 0;
        int timed = 0;
        // A new object joins its layer at the next update.
        for (int update = 0; update < until && (update == 0 || objects.Contains(effect)); ++update) {
            g_now += 16;
            device->ForgetFrames(); // every frame composed and shown in full
            const auto start = std::chrono::steady_clock::now();
            m_scenes->Update();
            device->Clear(0);
            device->BeginScene();
            screen->BeginDraw(device);
            m_camera->Apply();
            objects.Draw();
            screen->EndDraw(device);
            screen->Present(device);
            device->EndScene();
            device->Present();
            if (update >= from) {
                total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                ++timed;
            }
        }
        return timed > 0 ? total / timed : -1;
    }

private:
    SDL_Window* m_window = nullptr;
    std::unique_ptr<IO::FileManager> m_files;
    std::unique_ptr<Drawing::DirectXGraphics> m_graphics;
    std::unique_ptr<Drawing::TextureBoardManager> m_boards;
    std::unique_ptr<Drawing::Camera> m_camera;
    std::unique_ptr<Input::InputManager> m_input;
    std::unique_ptr<Effects::EffectManager> m_effects;
    std::unique_ptr<Scenes::SceneManager> m_scenes;
    BenchScene* m_scene = nullptr;
    Scenario::SetCommand m_set;
};

void WorstEffectFrame(benchmark::State& state)
{
    std::vector<std::pair<double, std::string>> means;
    {
        EffectStage stage;
        const std::vector<std::string> names = Effects::EffectManager::RegisteredNames();
        for (auto _ : state) {
            means.clear();
            for (const std::string& name : names) {
                Heaviest heaviest{"", kCharacterLayer};
                if (const auto it = HeaviestArguments().find(name); it != HeaviestArguments().end())
                    heaviest = it->second;
                const double mean = stage.MeanFrame(name, heaviest.position, heaviest.argument, 0, heaviest.frames);
                if (mean >= 0)
                    means.emplace_back(mean, name);
            }
            std::sort(means.begin(), means.end(), std::greater<>());
            state.SetIterationTime(means.empty() ? 0.0 : means.front().first / 1000.0);
        }
    }
    for (size_t i = 0; i < std::min<size_t>(5, means.size()); ++i)
        Bench::Figure("effect.heaviest." + means[i].second + ".frame.ms", means[i].first, "ms");
}
BENCHMARK(WorstEffectFrame)
    ->Name("effect.worst.frame.ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// One effect's steady frames over the background and character: the mean of
// updates `from` to `until` (or its end).
void HeavyEffectFrame(benchmark::State& state, const std::string& name, const std::string& position,
                      const std::string& argument, int from, int until)
{
    EffectStage stage;
    for (auto _ : state)
        state.SetIterationTime(std::max(0.0, stage.MeanFrame(name, position, argument, from, until)) / 1000.0);
}
// Held dark at the top, light at the bottom, after its 40 updates of fading in.
BENCHMARK_CAPTURE(HeavyEffectFrame, dim, std::string("薄暗く"), std::string(""), std::string("上下"), 40, 160)
    ->Name("effect.dim.direction.frame.ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
// The eight copies of the background held at their top alpha.
BENCHMARK_CAPTURE(HeavyEffectFrame, blur, std::string("ぼかし"), std::string("背景下"), std::string(""), 40, 160)
    ->Name("effect.blur.frame.ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK_CAPTURE(HeavyEffectFrame, dream, std::string("夢世界改"), std::string("背景下"), std::string(""), 40, 160)
    ->Name("effect.dream.frame.ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
// The shock waves' whole run at a hundred waves, 100 ms apart, swelling slowly.
BENCHMARK_CAPTURE(HeavyEffectFrame, hadou, std::string("波動"), std::string(""), std::string("100;10;100"), 0, 1800)
    ->Name("effect.hadou.heavy.frame.ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace
