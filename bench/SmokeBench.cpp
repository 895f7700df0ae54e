// The keyframed smoke effect on the frame the program really draws.
// Figure: effect.smoke.frame.ms, one update and draw of "煙" alone at its
// 16th update (all eight puffs and the white flash on screen) with the demo's
// pictures at 1024 x 576, every frame composed and shown in full, one thread.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "data/FileManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "input/InputManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace {

constexpr int kW = 1024;
constexpr int kH = 576;

void SmokeFrame(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    {
        IO::FileManager files(std::string(QV_GAME_DIR) + "/");
        Drawing::DirectXGraphics graphics;
        graphics.Initialize(window, kW, kH);
        graphics.Reset();
        graphics.GetDevice()->SetThreadCount(1);
        Drawing::TextureBoardManager boards;
        Drawing::Camera camera;
        camera.SetScreen(kW, kH);
        Input::InputManager input;
        Effects::EffectManager effects;
        Scenes::SceneManager scenes;
        effects.Initialize();
        auto* scene = new Scenes::Scene();
        scenes.SetCurrentScene(scene);
        Platform::RasterDevice* device = graphics.GetDevice();

        for (auto _ : state) {
            state.PauseTiming();
            Effects::Effect* smoke = effects.CreateEffect("煙", "", "", scene);
            if (smoke == nullptr) {
                state.SkipWithError("no smoke effect");
                break;
            }
            for (int i = 0; i < 15; ++i)
                smoke->Update();
            device->ForgetFrames(); // every frame composed and shown in full
            state.ResumeTiming();

            smoke->Update();
            device->Clear(0);
            device->BeginScene();
            graphics.GetScreen()->BeginDraw(device);
            camera.Apply();
            smoke->Draw();
            graphics.GetScreen()->EndDraw(device);
            graphics.GetScreen()->Present(device);
            device->EndScene();
            device->Present();

            state.PauseTiming();
            smoke->Finalize();
            delete smoke;
            state.ResumeTiming();
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(SmokeFrame)->Name("effect.smoke.frame.ms")->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
