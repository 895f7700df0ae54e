// startup.ms: SceneManager::Initialize on the demo game, as every start after
// the first finds it (the save database exists), with the demo's own scenes
// registered so that the start scene and its music are really made. The five
// services of the game view stand around it, as in the program; the shutdown
// that follows each start is not timed. Goal: at most 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "input/InputManager.h"
#include "scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;

class GameView {
public:
    GameView()
    {
        m_home = fs::temp_directory_path() / ("qvbench-startup-" + std::to_string(::getpid()));
        fs::create_directories(m_home);
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previousHome = previous;
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        files = std::make_unique<IO::FileManager>(QV_GAME_DIR);
        settings = std::make_unique<Setting::SettingManager>();
        loaded = settings->Load(QV_GAME_DIR);
        const auto& size = settings->System.Window.Size;
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        graphics->Initialize(nullptr, size.Width, size.Height);
        input = std::make_unique<Input::InputManager>();
        input->Initialize();
    }
    ~GameView()
    {
        input.reset();
        graphics->Release();
        graphics.reset();
        settings.reset();
        files.reset();
        if (m_previousHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_previousHome.c_str(), 1);
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }

    std::unique_ptr<IO::FileManager> files;
    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Input::InputManager> input;
    bool loaded = false;

private:
    fs::path m_home;
    std::string m_previousHome;
};

void StartUp(benchmark::State& state)
{
    GameView view;
    if (!view.loaded) {
        state.SkipWithError("the demo's settings cannot be read");
        return;
    }
    // The first run makes the save database; the figure is for the later ones.
    {
        Scenes::SceneManager first;
        first.Initialize();
        first.Finalize();
    }
    for (auto _ : state) {
        Scenes::SceneManager manager;
        const auto begin = std::chrono::steady_clock::now();
        manager.Initialize();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (manager.GetCurrentScene() == nullptr)
            state.SkipWithError("no start scene");
        manager.Finalize();
    }
}
BENCHMARK(StartUp)->Name("startup.ms")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace
