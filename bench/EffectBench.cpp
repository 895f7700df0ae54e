#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/BenchPictures.h"
#include "data/FileManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/catalogue/FogEffect.h"
#include "effects/catalogue/WaveEffect.h"
#include "effects/transitions/TransitionEffect.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "objects/BoardObject.h"
#include "objects/Object.h"
#include "objects/ObjectManager.h"
#include "platform/ImageCodec.h"
#include "platform/RasterDevice.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "util/Random.h"
#include "util/TransitionCalculator.h"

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

// "トランジション" alone at the game size: one update of the wipe and the
// frame drawn with it, on one thread, timed over whole wipes (a finished
// wipe is replaced untimed). A 1024 x 576 picture with a soft alpha edge and
// a radial rule, speed 8, threshold 32.
void RuleTransitionFrame(benchmark::State& state)
{
    namespace fs = std::filesystem;
    constexpr int kW = 1024;
    constexpr int kH = 576;
    const fs::path root = fs::temp_directory_path() / ("qvbench-rule-" + std::to_string(getpid()));
    const fs::path folder = root / "Resource/Texture/Effect/トランジション";
    fs::create_directories(folder);
    std::vector<uint32_t> picture(static_cast<size_t>(kW) * kH);
    std::vector<uint32_t> rule(picture.size());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            picture[static_cast<size_t>(y) * kW + x] = Bench::WipedPixel(x, y);
            rule[static_cast<size_t>(y) * kW + x] = Bench::RadialRulePixel(x, y, kW, kH);
        }
    Platform::ImageCodec::SavePng((folder / "picture.png").string(), picture.data(), kW, kH, kW * 4);
    Platform::ImageCodec::SavePng((folder / "rule.png").string(), rule.data(), kW, kH, kW * 4);
    {
        Drawing::DirectXGraphics graphics;
        graphics.Initialize(nullptr, kW, kH);
        graphics.GetDevice()->SetThreadCount(1);
        Drawing::TextureBoardManager boards;
        IO::FileManager files(root.string() + "/");
        Drawing::Camera camera;
        camera.SetScreen(kW, kH);
        auto start = [] {
            auto wipe = std::make_unique<Effects::TransitionEffect>();
            wipe->name = Effects::TransitionEffect::RegisteredName;
            wipe->SetArgument("picture;rule;8;32;Show");
            wipe->Initialize();
            return wipe;
        };
        std::unique_ptr<Effects::TransitionEffect> wipe = start();
        for (auto _ : state) {
            if (wipe->IsFinished()) {
                state.PauseTiming();
                wipe->Finalize();
                wipe = start();
                state.ResumeTiming();
            }
            wipe->Update();
            graphics.GetScreen()->BeginDraw(graphics.GetDevice());
            camera.Apply();
            wipe->Draw();
            graphics.GetScreen()->EndDraw(graphics.GetDevice());
            graphics.GetDevice()->Flush();
        }
        wipe->Finalize();
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(RuleTransitionFrame)->Name("effect.rule_transition.frame.ms")->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of a rule wipe over a picture of the game's size, alone: the
// alpha the wipe writes, without the frame that draws it. The picture and
// rule of the frame above, speed 8, threshold 32; a finished wipe starts
// again on a fresh copy of the picture, untimed.
template <bool kShow>
void TransitionStep(benchmark::State& state)
{
    constexpr int kW = 1024;
    constexpr int kH = 576;
    Drawing::DirectXGraphics graphics;
    graphics.Initialize(nullptr, kW, kH);
    Drawing::TextureBoardManager boards;
    Drawing::TextureBoard* picture = Bench::Textured(boards, kW, kH, &Bench::WipedPixel);
    Drawing::TextureBoard* rule =
        Bench::Textured(boards, kW, kH, [](int x, int y) { return Bench::RadialRulePixel(x, y, kW, kH); });
    const Platform::TexturePtr target = picture->GetWritableTexture();
    auto start = [&](Utility::TransitionCalculator& wipe) {
        Platform::LockedRect r;
        target->LockRect(r);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x] =
                    Bench::WipedPixel(x, y);
        target->UnlockRect();
        wipe.SetupWithRule(target, rule->texture->GetDeviceTexture(), 8, 32, kShow);
    };
    Utility::TransitionCalculator wipe;
    start(wipe);
    for (auto _ : state) {
        if (!wipe.Step()) {
            state.PauseTiming();
            start(wipe);
            state.ResumeTiming();
        }
    }
}
BENCHMARK_TEMPLATE(TransitionStep, true)->Name("transition.step.ms")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(TransitionStep, false)->Name("transition.step.hide.ms")->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The game's screen at its size, drawn by one thread, for the effects that
// are measured alone.
struct OneThreadScreen {
    OneThreadScreen(int w, int h)
    {
        graphics.Initialize(nullptr, w, h);
        graphics.GetDevice()->SetThreadCount(1);
        camera.SetScreen(w, h);
    }
    // One drawn frame; the last one is forgotten first, so nothing is
    // skipped as unchanged.
    template <class Draw>
    void Frame(Draw draw)
    {
        graphics.GetDevice()->ForgetFrames();
        graphics.GetScreen()->BeginDraw(graphics.GetDevice());
        camera.Apply();
        draw();
        graphics.GetScreen()->EndDraw(graphics.GetDevice());
    }

    Drawing::DirectXGraphics graphics;
    Drawing::TextureBoardManager manager;
    Drawing::Camera camera;
};

// "黒い霧" alone over a full-screen background at 1024 x 576, one thread, as
// the game draws it: each iteration is one update and one drawn frame.
void FogFrame(benchmark::State& state)
{
    constexpr int kW = 1024;
    constexpr int kH = 576;
    const std::filesystem::path game =
        std::filesystem::temp_directory_path() / ("qv-bench-fog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(game / "Resource/Texture/Effect/黒い霧");
    std::vector<uint32_t> band(512 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint32_t a = (Bench::Hash(static_cast<uint32_t>(x / 8 + (y / 8) * 64)) & 0x7F) + 32;
            band[static_cast<size_t>(y) * 512 + x] = a << 24 | 0x605868u;
        }
    Platform::ImageCodec::SavePng((game / "Resource/Texture/Effect/黒い霧/fog_s.png").string(), band.data(), 512, 256,
                                  512 * 4);
    {
        IO::FileManager files(game.string() + "/");
        OneThreadScreen screen(kW, kH);
        Drawing::TextureBoard* background = Bench::Textured(screen.manager, kW, kH, Bench::BackgroundPixel);
        Utility::SeedRandom(1);
        Effects::FogEffect fog;
        fog.Initialize();
        for (auto _ : state) {
            fog.Update();
            screen.Frame([&] {
                background->Draw();
                fog.Draw();
            });
        }
        fog.Finalize();
    }
    std::filesystem::remove_all(game);
}
BENCHMARK(FogFrame)->Name("effect.fog.frame.ms")->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

} // namespace

namespace {

// "画面揺らぎ" alone over a full-screen background at 1024 x 576, one thread:
// each iteration is one update and one drawn frame, all 115 strips swaying
// and held half transparent, the picture drawn beneath them.
void WaveFrame(benchmark::State& state)
{
    constexpr int kW = 1024;
    constexpr int kH = 576;
    OneThreadScreen screen(kW, kH);
    Input::InputManager input;
    Scenes::SceneManager scenes;
    auto* scene = new Scenes::Scene();
    scenes.SetCurrentScene(scene);
    auto* picture = new Objects::BoardObject();
    picture->AdoptBoard(Bench::Textured(screen.manager, kW, kH, Bench::BackgroundPixel));
    picture->alpha = 255;
    scene->GetObjectManager().Add(picture, 0);
    Effects::WaveEffect wave;
    wave.name = Effects::WaveEffect::RegisteredName;
    wave.SetOwningScene(scene);
    wave.SetPosition("背景下");
    wave.Initialize();
    // Every strip under way.
    for (int i = 0; i < 120; ++i)
        wave.Update();
    for (auto _ : state) {
        wave.Update();
        for (const Effects::WaveEffect::Strip& strip : wave.GetStrips())
            strip.board.SetAlpha(128);
        screen.Frame([&] {
            picture->Draw();
            wave.Draw();
        });
    }
    wave.Finalize();
    scenes.Finalize();
}
BENCHMARK(WaveFrame)->Name("effect.wave.frame.ms")->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

} // namespace
