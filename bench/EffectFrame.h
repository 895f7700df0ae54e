#pragma once

// One update and draw of a single effect on the frame the program really
// draws: the demo's pictures at 1024 x 576, every frame composed and shown
// in full, one thread. The effect is made anew for every iteration and
// brought to its state untimed.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <functional>
#include <string>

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

namespace Bench {

// Times the update after `warmUpdates` untimed ones, and the draw. `start`
// runs before the effect is made and `tick` before every update (the clock
// of effects that read one); either may be empty.
inline void EffectFrame(benchmark::State& state, const std::string& name, const std::string& argument,
                        int warmUpdates, const std::function<void()>& start = {},
                        const std::function<void()>& tick = {})
{
    constexpr int kW = 1024;
    constexpr int kH = 576;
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
            if (start)
                start();
            Effects::Effect* effect = effects.CreateEffect(name, "", argument, scene);
            if (effect == nullptr) {
                state.SkipWithError("no such effect");
                break;
            }
            for (int i = 0; i < warmUpdates; ++i) {
                if (tick)
                    tick();
                effect->Update();
            }
            device->ForgetFrames(); // every frame composed and shown in full
            if (tick)
                tick();
            state.ResumeTiming();

            effect->Update();
            device->Clear(0);
            device->BeginScene();
            graphics.GetScreen()->BeginDraw(device);
            camera.Apply();
            effect->Draw();
            graphics.GetScreen()->EndDraw(device);
            graphics.GetScreen()->Present(device);
            device->EndScene();
            device->Present();

            state.PauseTiming();
            effect->Finalize();
            delete effect;
            state.ResumeTiming();
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace Bench
